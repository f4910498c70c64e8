// A frame of the point cloud too long to draw between two events, drawn a
// part at a time into a frame buffer of its own and copied into the view's
// only when whole: a paint in between shows the last whole frame. Each
// part draws in the orientation the frame began with, whatever turned the
// model-view matrix since, so the parts make the frame drawn at once,
// pixel for pixel. Every call needs the view's context current.
#pragma once

#include <QSize>
#include <cstdint>
#include <memory>

#include "stats/sample_store.h"
#include "view/point_buffer.h"
#include "view/viewing.h"

class QOpenGLFramebufferObject;

namespace glimbo::view {

// The frame buffer of the view that the frame goes to: its GL name, its
// size in device pixels, and its samples and colour format as the widget
// makes it, which the frame's own buffer copies.
struct TargetBuffer {
  unsigned name = 0;
  QSize pixels;
  int samples = 0;
  unsigned textureFormat = 0;
};

class FrameInParts {
public:
  FrameInParts();
  ~FrameInParts();
  FrameInParts(const FrameInParts&) = delete;
  FrameInParts& operator=(const FrameInParts&) = delete;

  // Clears the frame's own buffer and draws the axes in the current
  // orientation, with the target bound; the target is bound again after.
  // False, with nothing drawn, where GL cannot make or copy such a buffer:
  // the frame is then drawn at once.
  bool Begin(const glimbo::stats::SampleStore& store, PointBuffer& buffer, uint32_t points,
             const TargetBuffer& target, const Viewport& viewport);
  // Draws at most `count` more points; true once every point is drawn.
  // The store must still hold the frame's points: where it no longer does,
  // the frame is given up.
  bool DrawPart(const glimbo::stats::SampleStore& store, uint32_t count, const Viewport& viewport);
  // The whole frame's colours into the target, which stays bound.
  void CopyIntoTarget();

  bool Pending() const { return pending_; }
  void Abandon() { pending_ = false; }
  // Gives the frame's own buffer back.
  void Release();

private:
  std::unique_ptr<QOpenGLFramebufferObject> own_;
  TargetBuffer target_;
  float orientation_[16] = {};
  PointBuffer* buffer_ = nullptr;
  bool pending_ = false;
  uint32_t points_ = 0;
  uint32_t next_ = 0;
  const float* source_ = nullptr;
};

}  // namespace glimbo::view
