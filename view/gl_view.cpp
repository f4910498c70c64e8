#include "view/gl_view.h"

#include <GL/gl.h>

#include <cmath>
#include <utility>

#include "view/scene_drawing.h"

namespace glimbo::view {

GlView::GlView(const glimbo::stats::SampleStore& store, const ErrorBox& showError, QWidget* parent)
    : QOpenGLWidget(parent), store_(store) {
  // Frames are drawn by the handlers, not by paintGL: Qt must not clear
  // the frame buffer before a paint.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  DC = this;
  nextPart_.setSingleShot(true);
  nextPart_.setInterval(0);
  connect(&nextPart_, &QTimer::timeout, this, &GlView::ContinueFrame);
  hasPixelFormat_ = InitPixelFormat(*this, showError);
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

bool GlView::MakeCurrent() { return Bound() && Platform().MakeWidgetCurrent(*DC); }

bool GlView::MakeCurrentInViewport() {
  if (!MakeCurrent()) return false;
  RestoreViewport();
  return true;
}

void GlView::RestoreViewport() {
  glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
}

FrameTarget GlView::Target() const {
  // The widget's frame buffer, as Qt makes it for the widget.
  const int samples = format().samples() > 0 ? format().samples() : 0;
  return {defaultFramebufferObject(), size() * devicePixelRatio(), samples, textureFormat()};
}

void GlView::SetOuterSizeSource(std::function<QSize()> outerSize) {
  outerSize_ = std::move(outerSize);
}

QSize GlView::OuterSize() const { return outerSize_ ? outerSize_() : window()->size(); }

// Qt makes the widget's context on first show and calls this with it
// current. A context that cannot be made or made current leaves the view
// blank without a word.
void GlView::initializeGL() {
  if (DC == nullptr) return;
  RC = Platform().WidgetContext(*DC);
  if (RC == nullptr) return;
  if (!Platform().MakeWidgetCurrent(*DC)) {
    RC = nullptr;
    return;
  }
  creationPending_ = true;
}

// The rest of creation, once the frame buffer exists: the first frame is
// drawn and presented before colour tracking, depth test and lighting are
// switched on, so it is flat and unlit.
void GlView::FinishCreation() {
  creationPending_ = false;
  SetClearColour();
  const QSize outer = OuterSize();
  FormResize(outer.width(), outer.height());
  if (MakeCurrentInViewport()) SwitchOnLighting();
  onlyFirstFrame_ = true;
}

// The resize that arrives with the new context is the one creation runs;
// each later one saves one more orientation.
void GlView::resizeGL(int, int) {
  if (creationPending_) {
    FinishCreation();
    return;
  }
  const QSize outer = OuterSize();
  FormResize(outer.width(), outer.height());
}

void GlView::paintGL() {
  if (creationPending_) {
    FinishCreation();
    return;
  }
  if (Bound()) RestoreViewport();
}

void GlView::CompleteStartUpViewport(int outerWidth, int outerHeight) {
  if (!MakeCurrentInViewport()) return;
  viewport_ = SetViewport(ViewportFor(outerWidth, outerHeight, devicePixelRatioF()));
  viewedOuter_ = QSize(outerWidth, outerHeight);
  TakeFirstFrame();
}

// No orientation is saved, so the stack stays as creation left it.
void GlView::TakeFirstFrame() {
  if (onlyFirstFrame_) {
    wholeFramesOnly_ = true;
    BeginUnlitFrame();
    RedrawCurrentView();
    EndUnlitFrame();
    wholeFramesOnly_ = false;
    onlyFirstFrame_ = true;
  } else {
    RedrawCurrentView();
  }
  Present();
}

void GlView::FormResize(int outerWidth, int outerHeight) {
  if (!MakeCurrent()) return;
  // The frame buffer has device pixels: on a scaled screen the viewport is
  // scaled with the window.
  viewport_ = SetViewing(outerWidth, outerHeight, devicePixelRatioF());
  viewedOuter_ = QSize(outerWidth, outerHeight);
  RedrawCurrentView();
  Present();
}

void GlView::DrawScatter() {
  onlyFirstFrame_ = false;
  AbandonFrame();
  if (!MakeCurrentInViewport()) return;
  const uint32_t points = glimbo::stats::ScatterPointCount(store_);
  if (wholeFramesOnly_ || points <= pointsPerPart_ ||
      !frame_.BeginCloud(store_, points_, Target(), viewport_)) {
    glimbo::view::DrawScatter(store_, &points_);
    return;
  }
  emit DrawingInParts(true);
  DrawPart(PartSize());
}

uint64_t GlView::PartSize() const {
  if (!frame_.OfBars()) return pointsPerPart_;
  const uint64_t bins = glimbo::stats::HistogramBinCount(store_);
  return bins == 0 || barsPerPart_ / bins == 0 ? 1 : barsPerPart_ / bins;
}

void GlView::DrawPart(uint64_t units) {
  if (frame_.DrawPart(store_, units, viewport_)) {
    frame_.CopyIntoTarget();
    update();
    emit DrawingInParts(false);
  } else if (!frame_.Pending()) {
    emit DrawingInParts(false);
  } else if (!partsHeld_) {
    nextPart_.start();
  }
}

void GlView::ContinueFrame() {
  if (!frame_.Pending() || partsHeld_) return;
  if (!MakeCurrentInViewport()) {
    AbandonFrame();
    return;
  }
  DrawPart(PartSize());
}

void GlView::FinishFrame() {
  if (!frame_.Pending()) return;
  if (!MakeCurrentInViewport()) {
    AbandonFrame();
    return;
  }
  DrawPart(UINT64_MAX);
}

// What the abandoned frame had drawn stays in its own buffer, never shown.
void GlView::AbandonFrame() {
  nextPart_.stop();
  if (!frame_.Pending()) return;
  frame_.Abandon();
  emit DrawingInParts(false);
}

void GlView::HoldParts(bool held) {
  partsHeld_ = held;
  if (!held && frame_.Pending()) nextPart_.start();
}

void GlView::ForgetPoints() {
  AbandonFrame();
  points_.Forget();
}

void GlView::DrawHistogram() {
  onlyFirstFrame_ = false;
  AbandonFrame();
  if (!MakeCurrentInViewport()) return;
  const uint64_t bins = glimbo::stats::HistogramBinCount(store_);
  if (wholeFramesOnly_ || bins == 0 || bins <= barsPerPart_ / bins ||
      !frame_.BeginBars(store_, Target(), viewport_)) {
    glimbo::view::DrawHistogram(store_);
    return;
  }
  emit DrawingInParts(true);
  DrawPart(PartSize());
}

void GlView::RedrawCurrentView() {
  if (store_.HistogramView)
    DrawHistogram();
  else
    DrawScatter();
}

// The widget shows its frame buffer at its next paint; paintGL draws
// nothing, so what the handlers drew is what appears.
void GlView::Present() {
  if (Bound() && !frame_.Pending()) update();
}

bool GlView::RecordVectorFrame(VectorFormat format, std::string& bytes, std::string& reason) {
  if (!MakeCurrentInViewport()) {
    reason = "the view has no OpenGL context";
    return false;
  }
  const qreal ratio = devicePixelRatioF();
  const bool done = glimbo::view::RecordVectorFrame(store_, static_cast<int>(std::lround(width() * ratio)),
                                                    static_cast<int>(std::lround(height() * ratio)), format,
                                                    bytes, reason);
  // Recording drew into the frame buffer: the frame on show comes back,
  // at once, since the buffer on show holds no whole frame until then.
  wholeFramesOnly_ = true;
  TakeFirstFrame();
  wholeFramesOnly_ = false;
  return done;
}

void GlView::TurnOneStep() {
  if (MakeCurrentInViewport()) glimbo::view::TurnOneStep();
}

void GlView::ResetOrientation() {
  if (MakeCurrentInViewport()) glimbo::view::ResetOrientation();
}

int GlView::ModelViewStackDepth() {
  return MakeCurrentInViewport() ? glimbo::view::ModelViewStackDepth() : 0;
}

// The widget owns its surface and its context and destroys the context with
// itself: the view makes no context current and stops using both.
void GlView::FormClose() {
  AbandonFrame();
  if (RC != nullptr) {
    if (MakeCurrent()) {
      points_.Release();
      frame_.Release();
    }
    DC->doneCurrent();
    RC = nullptr;
    creationPending_ = false;
  }
  DC = nullptr;
}

}  // namespace glimbo::view
