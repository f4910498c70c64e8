// The real main window shown on the desktop the tests run on, once the
// window manager has decorated it and the view has made its viewport from
// the decorated outer size; and pictures of it.
#pragma once

#include <QApplication>
#include <QImage>
#include <QTest>

#include "../view/desktop.h"
#include "../view/scene_probe.h"
#include "app/startup.h"
#include "ui/form1.h"
#include "view/gl_view.h"

namespace decorated {

// Once, before the first window. A blinking caret in the focused field
// would make two pictures of the same frame differ.
inline void PrepareApplication() {
  glimbo::app::PrepareApplication(*qApp);
  QApplication::setCursorFlashTime(0);
}

// A new main window with the comma as its decimal separator, shown; false
// where it was not shown or its view did not take the decoration, which
// can come late on a busy machine.
inline bool ShowMainWindow(glimbo::ui::TForm1*& form) {
  form = glimbo::app::CreateWindows();
  form->SetDecimalSeparator(",");
  form->show();
  if (!QTest::qWaitForWindowExposed(form) || !desktop::WaitUntilDecorated(*form)) return false;
  if (!QTest::qWaitFor([form] { return form->View()->ViewedOuterSize() == form->frameGeometry().size(); }, 5000))
    return false;
  QTest::qWait(30);
  return true;
}

inline probe::WindowGeometry Geometry(const glimbo::ui::TForm1& form) {
  return {form.frameGeometry().size(), form.height(), form.devicePixelRatioF()};
}

// The window as the screen shows it, counted in device pixels, as the
// saved picture is.
inline QImage Shot(glimbo::ui::TForm1& form) {
  QTest::qWait(30);
  QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
  shot.setDevicePixelRatio(1);
  return shot;
}

}  // namespace decorated
