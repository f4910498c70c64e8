// Follows the window manager's decoration of the main window for its view.
// The view's viewport is made from the window's outer size, decoration
// included; a window manager decorates the window only after it first
// shows, and may decorate it anew later (another theme): the outer size
// then changes while the client area keeps its size, so no resize reaches
// the view, and this watcher tells it.
#pragma once

#include <QObject>
#include <QSize>

class QWidget;

namespace glimbo::view {
class GlView;
}

namespace glimbo::ui {

class DecorationWatcher : public QObject {
public:
  // Watches the window, which owns the watcher, and tells the view how to
  // read the window's outer size.
  DecorationWatcher(QWidget& window, glimbo::view::GlView& view);

  // Decoration included, in window pixels, where the desktop reports a
  // decoration that it draws itself: an X window manager does. On Wayland
  // only the client area counts, so that every compositor shows the same
  // scene: a compositor's own decoration is hidden from Qt (sway, KWin),
  // and the title bar Qt draws where the compositor draws none (weston,
  // GNOME) is left out.
  static QSize OuterSize(const QWidget& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void NoteDecoration();
  void FollowDecoration();

  QWidget& window_;
  glimbo::view::GlView& view_;
  // The client size of the last resize: a move that comes with another
  // size is followed by a resize, which the view follows itself.
  QSize client_;
  // The window manager has decorated the window (its outer size exceeds
  // the client size); until then the decoration is still to come.
  bool decorated_ = false;
};

}  // namespace glimbo::ui
