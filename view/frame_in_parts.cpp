#define GL_GLEXT_PROTOTYPES 1
#include "view/frame_in_parts.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QOpenGLFramebufferObject>

#include "view/scene_drawing.h"

namespace glimbo::view {

FrameInParts::FrameInParts() = default;
FrameInParts::~FrameInParts() = default;

bool FrameInParts::Begin(const glimbo::stats::SampleStore& store, PointBuffer& buffer, uint32_t points,
                         const TargetBuffer& target, const Viewport& viewport) {
  pending_ = false;
  if (!QOpenGLFramebufferObject::hasOpenGLFramebufferObjects() ||
      !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit() || target.pixels.isEmpty())
    return false;
  // The widget's own kind of buffer: the same colour format and the same
  // depth, so the depth test decides each point as it would there.
  if (own_ == nullptr || own_->size() != target.pixels || target.samples != target_.samples ||
      target.textureFormat != target_.textureFormat) {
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
  BeginScatter();
  glBindFramebuffer(GL_FRAMEBUFFER, target.name);
  glGetFloatv(GL_MODELVIEW_MATRIX, orientation_);
  buffer_ = buffer.Prepare(store, points) ? &buffer : nullptr;
  points_ = points;
  next_ = 0;
  source_ = store.Samples.data();
  pending_ = true;
  return true;
}

bool FrameInParts::DrawPart(const glimbo::stats::SampleStore& store, uint32_t count,
                            const Viewport& viewport) {
  if (!pending_) return false;
  if (store.Samples.data() != source_ || glimbo::stats::ScatterPointCount(store) < points_) {
    pending_ = false;
    return false;
  }
  const uint32_t part = points_ - next_ < count ? points_ - next_ : count;
  GLfloat current[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, current);
  glLoadMatrixf(orientation_);
  own_->bind();
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  SetPointLook();
  DrawScatterPoints(store, buffer_, next_, part);
  // The software rasteriser starts on the part at once instead of waiting
  // for the frame's end.
  glFlush();
  glBindFramebuffer(GL_FRAMEBUFFER, target_.name);
  glLoadMatrixf(current);
  next_ += part;
  return next_ == points_;
}

void FrameInParts::CopyIntoTarget() {
  const int w = target_.pixels.width(), h = target_.pixels.height();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, own_->handle());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.name);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.name);
  pending_ = false;
}

void FrameInParts::Release() {
  pending_ = false;
  own_.reset();
}

}  // namespace glimbo::view
