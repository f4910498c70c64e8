#include "view/gl_view.h"

#include <GL/gl.h>

#include <QEvent>
#include <QGuiApplication>

#include "view/scene_drawing.h"

namespace glimbo::view {

GlView::GlView(const glimbo::stats::SampleStore& store, const ErrorBox& showError, QWidget* parent)
    : QOpenGLWidget(parent), store_(store) {
  // Frames are drawn by the handlers, not by paintGL: Qt must not clear
  // the frame buffer before a paint.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  DC = Platform().GetDC(*this);
  hasPixelFormat_ = InitPixelFormat(DC, showError);
  if (!hasPixelFormat_) {
    // The window opens and works as usual, only without a view: Qt clears
    // the unused frame buffer to opaque black.
    FormClose();
    setTextureFormat(GL_RGB8);
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
  }
}

GlView::~GlView() { FormClose(); }

bool GlView::Bound() const { return RC != nullptr && !creationPending_; }

bool GlView::MakeCurrent() {
  if (!Bound() || !Platform().MakeCurrent(DC, RC)) return false;
  RestoreViewport();
  return true;
}

void GlView::RestoreViewport() {
  glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
}

// Frame and caption included, in window pixels, where the desktop reports
// a frame that it draws itself: an X window manager does. On Wayland only
// the client area counts, so that every compositor shows the same scene: a
// compositor's own frame is hidden from Qt (sway, KWin), and the title bar
// Qt draws where the compositor draws none (weston, GNOME) is left out.
QSize GlView::OuterSize() const {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return window()->size();
  return window()->frameGeometry().size();
}

// Qt makes the widget's context on first show and calls this with it
// current. A context that cannot be made or made current leaves the view
// blank without a word.
void GlView::initializeGL() {
  if (DC == nullptr) return;
  RC = Platform().CreateContext(DC);
  if (RC == nullptr) return;
  if (!Platform().MakeCurrent(DC, RC)) {
    RC = nullptr;
    return;
  }
  creationPending_ = true;
  if (!watchingWindow_) {
    window()->installEventFilter(this);
    watchingWindow_ = true;
  }
}

// The rest of creation, once the frame buffer exists: the first frame is
// drawn and presented before colour tracking, depth test and lighting are
// switched on, so it is flat and unlit.
void GlView::FinishCreation() {
  creationPending_ = false;
  SetClearColour();
  const QSize outer = OuterSize();
  framed_ = outer != window()->size();
  FormResize(outer.width(), outer.height());
  if (MakeCurrent()) SwitchOnLighting();
  onlyFirstFrame_ = true;
}

// The resize that arrives with the new context is the one creation runs;
// each later one saves one more orientation.
void GlView::resizeGL(int, int) {
  if (creationPending_) {
    FinishCreation();
    return;
  }
  FollowOuterSize();
}

void GlView::FollowOuterSize() {
  const QSize outer = OuterSize();
  if (outer != window()->size()) framed_ = true;
  FormResize(outer.width(), outer.height());
}

void GlView::paintGL() {
  if (creationPending_) {
    FinishCreation();
    return;
  }
  if (Bound()) RestoreViewport();
}

bool GlView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && event->type() == QEvent::Move) FollowFrame();
  return QOpenGLWidget::eventFilter(watched, event);
}

// A window manager frames the window only after it first shows, and may
// give it another frame later (another theme): the outer size changes while
// the client area keeps its size, so no resize reaches the view. The frame
// that arrives first completes the start-up's viewport; a later change of
// the frame is a resize of the outer size like any other.
void GlView::FollowFrame() {
  if (!Bound() || window()->size() != viewedClient_) return;  // a resize follows
  const QSize outer = OuterSize();
  if (outer == viewedOuter_) return;
  if (framed_) {
    FormResize(outer.width(), outer.height());
    return;
  }
  framed_ = true;
  if (!MakeCurrent()) return;
  viewport_ = SetViewport(ViewportFor(outer.width(), outer.height(), devicePixelRatioF()));
  viewedOuter_ = outer;
  TakeFirstFrame();
}

// The start-up's frame drawn again in the viewport that the window's frame
// completed: unlit as long as it is still the only frame, and with no
// orientation saved, so the stack stays as creation left it.
void GlView::TakeFirstFrame() {
  if (onlyFirstFrame_) {
    BeginUnlitFrame();
    RedrawCurrentView();
    EndUnlitFrame();
    onlyFirstFrame_ = true;
  } else {
    RedrawCurrentView();
  }
  Present();
}

void GlView::FormResize(int outerWidth, int outerHeight) {
  if (!Bound() || !Platform().MakeCurrent(DC, RC)) return;
  // The frame buffer has device pixels: on a scaled screen the viewport is
  // scaled with the window.
  viewport_ = SetViewing(outerWidth, outerHeight, devicePixelRatioF());
  viewedOuter_ = QSize(outerWidth, outerHeight);
  viewedClient_ = window()->size();
  RedrawCurrentView();
  Present();
}

void GlView::DrawScatter() {
  onlyFirstFrame_ = false;
  if (MakeCurrent()) glimbo::view::DrawScatter(store_);
}

void GlView::DrawHistogram() {
  onlyFirstFrame_ = false;
  if (MakeCurrent()) glimbo::view::DrawHistogram(store_);
}

void GlView::RedrawCurrentView() {
  if (store_.HistogramView)
    DrawHistogram();
  else
    DrawScatter();
}

void GlView::Present() {
  if (Bound()) Platform().SwapBuffers(DC);
}

void GlView::TurnOneStep() {
  if (MakeCurrent()) glimbo::view::TurnOneStep();
}

void GlView::ResetOrientation() {
  if (MakeCurrent()) glimbo::view::ResetOrientation();
}

int GlView::ModelViewStackDepth() { return MakeCurrent() ? glimbo::view::ModelViewStackDepth() : 0; }

void GlView::FormClose() {
  if (RC != nullptr) {
    Platform().MakeCurrent(DC, nullptr);
    Platform().DeleteContext(RC);
    RC = nullptr;
    creationPending_ = false;
  }
  if (DC != nullptr) {
    Platform().ReleaseDC(*this, DC);
    DC = nullptr;
  }
}

}  // namespace glimbo::view
