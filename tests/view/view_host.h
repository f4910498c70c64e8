// A bare window of the main window's size whose whole client area is the
// view, with the sample store that the view draws from. It hands the view
// an outer size larger than the client area, as a window manager's
// decoration makes it, so that the tests see the viewport made from the
// outer size and the picture from the client area.
#pragma once

#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>

#include "desktop.h"
#include "scene_probe.h"
#include "stats/sample_store.h"
#include "view/gl_view.h"

class ViewHost : public QWidget {
public:
  static constexpr int kWidth = 782;
  static constexpr int kHeight = 555;

  // A test that expects no error box gets none shown: the box would wait
  // for an answer that never comes.
  explicit ViewHost(const glimbo::view::ErrorBox& showError = UnexpectedBox) {
    resize(kWidth, kHeight);
    view = new glimbo::view::GlView(store, showError, this);
    view->setGeometry(0, 0, kWidth, kHeight);
    view->SetOuterSizeSource([this] { return OuterSize(); });
  }

  // Shows the window and lets the view make its first frame.
  bool ShowAndWait() {
    show();
    if (!QTest::qWaitForWindowExposed(this) || !desktop::WaitUntilDecorated(*this)) return false;
    if (!QTest::qWaitFor([this] { return view->ViewedOuterSize() == OuterSize() || !view->Bound(); }, 5000))
      return false;
    Settle();
    return true;
  }

  void resizeEvent(QResizeEvent*) override { view->setGeometry(rect()); }

  static void Settle() { QTest::qWait(30); }

  static void UnexpectedBox(const char* text, const char* caption) {
    qWarning("error box \"%s\": %s", caption, text);
  }

  // The window as the X server shows it, after the presented frame is in.
  QImage Shot() {
    Settle();
    return grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Two border columns and a title bar.
  QSize OuterSize() const { return size() + QSize(2, 24); }
  probe::WindowGeometry Outer() const { return {OuterSize(), height(), devicePixelRatioF()}; }

  glimbo::stats::SampleStore store;
  glimbo::view::GlView* view = nullptr;
};
