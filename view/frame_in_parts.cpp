// Spreads one frame over many calls. A Begin call readies an off-screen buffer, draws the frame's
// start there and notes what the store held; DrawPart then adds units until next_ reaches units_,
// and CopyIntoTarget blits the colours over and closes the frame. The define has to precede the GL
// headers, which declare the framebuffer functions only when it is set.
#define GL_GLEXT_PROTOTYPES 1
#include "view/frame_in_parts.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QOpenGLFramebufferObject>

#include "view/scene_drawing.h"

namespace glimbo::view {

FrameInParts::FrameInParts() = default;
FrameInParts::~FrameInParts() = default;

bool FrameInParts::Start(const FrameTarget& target, const Viewport& viewport, void (*start)()) {
  // An earlier unfinished frame is given up here, even when this start then fails.
  pending_ = false;
  if (!QOpenGLFramebufferObject::hasOpenGLFramebufferObjects() ||
      !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit() || target.pixels.isEmpty())
    return false;
  // The widget's own kind of buffer: the same colour format and the same
  // depth, so the depth test decides each fragment as it would there.
  if (own_ == nullptr || own_->size() != target.pixels || target.samples != target_.samples ||
      target.textureFormat != target_.textureFormat) {
    // The old buffer goes first, so the two never take up memory together.
    own_.reset();
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setSamples(target.samples);
    if (target.textureFormat != 0) format.setInternalTextureFormat(target.textureFormat);
    own_ = std::make_unique<QOpenGLFramebufferObject>(target.pixels, format);
  }
  target_ = target;
  if (!own_->isValid() || !own_->bind()) {
    own_.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, target.name);
    return false;
  }
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  start();
  glBindFramebuffer(GL_FRAMEBUFFER, target.name);
  // Read after start() has run, so the parts use the matrix that the frame's start left behind.
  glGetFloatv(GL_MODELVIEW_MATRIX, orientation_);
  next_ = 0;
  pending_ = true;
  return true;
}

bool FrameInParts::BeginCloud(const glimbo::stats::SampleStore& store, PointBuffer& buffer,
                              const FrameTarget& target, const Viewport& viewport) {
  if (!Start(target, viewport, BeginScatter)) return false;
  bars_ = false;
  units_ = glimbo::stats::ScatterPointCount(store);
  // Only the address is kept, so the PointBuffer must outlive the frame. When Prepare returns
  // false, DrawPart passes on a null pointer instead.
  buffer_ = buffer.Prepare(store, static_cast<uint32_t>(units_)) ? &buffer : nullptr;
  source_ = SourceOf(store);
  return true;
}

bool FrameInParts::BeginBars(const glimbo::stats::SampleStore& store, const FrameTarget& target,
                             const Viewport& viewport) {
  if (!Start(target, viewport, BeginHistogram)) return false;
  bars_ = true;
  units_ = BarRowCount(store);
  buffer_ = nullptr;
  source_ = SourceOf(store);
  return true;
}

FrameInParts::Source FrameInParts::SourceOf(const glimbo::stats::SampleStore& store) {
  return {store.Samples.data(),
          {store.HistX.data(), store.HistZ.data(), store.TheoryX.data(), store.TheoryZ.data()},
          store.DrawCount};
}

// Bars need every recorded address and count unchanged. A cloud needs only the same sample array
// with no fewer points, so points added meanwhile do not end it; units_ stays as it was.
bool FrameInParts::StillThere(const glimbo::stats::SampleStore& store) const {
  if (bars_) return SourceOf(store) == source_ && BarRowCount(store) == units_;
  return store.Samples.data() == source_.samples && glimbo::stats::ScatterPointCount(store) >= units_;
}

bool FrameInParts::DrawPart(const glimbo::stats::SampleStore& store, uint64_t count,
                            const Viewport& viewport) {
  if (!pending_) return false;
  if (!StillThere(store)) {
    pending_ = false;
    return false;
  }
  // With 250 units, 200 done and a count of 100, the part is 50. Subtracting first also avoids an
  // overflow of next_ + count.
  const uint64_t part = units_ - next_ < count ? units_ - next_ : count;
  GLfloat current[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, current);
  // Loads into the stack of the current matrix mode, so the model-view mode must be selected on
  // entry.
  glLoadMatrixf(orientation_);
  own_->bind();
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  if (bars_) {
    DrawBarRows(store, next_, part);
  } else {
    SetPointLook();
    DrawScatterPoints(store, buffer_, static_cast<uint32_t>(next_), static_cast<uint32_t>(part));
  }
  // The software rasteriser starts on the part at once instead of waiting
  // for the frame's end.
  glFlush();
  glBindFramebuffer(GL_FRAMEBUFFER, target_.name);
  glLoadMatrixf(current);
  next_ += part;
  return next_ == units_;
}

void FrameInParts::CopyIntoTarget() {
  const int w = target_.pixels.width(), h = target_.pixels.height();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, own_->handle());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.name);
  // Both rectangles are equal because GL does not scale multisampled buffers. The target's depth
  // is left as it was.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.name);
  pending_ = false;
}

void FrameInParts::Release() {
  pending_ = false;
  own_.reset();
}

}  // namespace glimbo::view
