#include "ui/decoration_watcher.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "ui/busy_cursor.h"
#include "view/gl_view.h"

namespace glimbo::ui {

DecorationWatcher::DecorationWatcher(QWidget& window, glimbo::view::GlView& view)
    : QObject(&window), window_(window), view_(view), client_(window.size()) {
  view_.SetOuterSizeSource([&window] { return OuterSize(window); });
  window_.installEventFilter(this);
}

QSize DecorationWatcher::OuterSize(const QWidget& window) {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return window.size();
  return window.frameGeometry().size();
}

bool DecorationWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_) {
    if (event->type() == QEvent::Resize) {
      client_ = window_.size();
      NoteDecoration();
    } else if (event->type() == QEvent::Move) {
      FollowDecoration();
    }
  }
  return false;
}

void DecorationWatcher::NoteDecoration() {
  if (OuterSize(window_) != window_.size()) decorated_ = true;
}

// The decoration that arrives first completes the start-up's viewport; a
// later change of the decoration is a resize of the outer size like any
// other.
void DecorationWatcher::FollowDecoration() {
  const QSize outer = OuterSize(window_);
  if (!view_.Bound() || window_.size() != client_ || outer == view_.ViewedOuterSize()) {
    NoteDecoration();
    return;
  }
  BusyCursor busy;  // the view redraws its whole frame
  if (decorated_) {
    view_.FormResize(outer.width(), outer.height());
    return;
  }
  decorated_ = true;
  view_.CompleteStartUpViewport(outer.width(), outer.height());
}

}  // namespace glimbo::ui
