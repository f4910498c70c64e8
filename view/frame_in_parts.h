// A frame too long to draw between two events, drawn a part at a time into
// a frame buffer of its own and copied into the view's only when whole: a
// paint in between shows the last whole frame. A part of the point cloud is
// a run of points; a part of the bar chart, a run of its rows
// (view/scene_drawing.h). Each part draws in the orientation the frame
// began with, whatever turned the model-view matrix since, so the parts
// make the frame drawn at once, pixel for pixel. Every call needs the
// view's context current.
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
// makes it, which the frame's own buffer copies. (Not "TargetBuffer": Qt
// 6.5 and later name an enum of QOpenGLWidget so, which hides it there.)
struct FrameTarget {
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

  // Each clears the frame's own buffer and draws the axes in the current
  // orientation; the target is bound again after. False, with nothing
  // drawn, where GL cannot make or copy such a buffer: the frame is then
  // drawn at once.
  bool BeginCloud(const glimbo::stats::SampleStore& store, PointBuffer& buffer, const FrameTarget& target,
                  const Viewport& viewport);
  bool BeginBars(const glimbo::stats::SampleStore& store, const FrameTarget& target,
                 const Viewport& viewport);

  // Draws at most `count` more points or rows; true once all are drawn.
  // The store must still hold what the frame began with: where it no longer
  // does, the frame is given up.
  bool DrawPart(const glimbo::stats::SampleStore& store, uint64_t count, const Viewport& viewport);
  // The whole frame's colours into the target, which stays bound.
  void CopyIntoTarget();

  bool Pending() const { return pending_; }
  bool OfBars() const { return bars_; }
  void Abandon() { pending_ = false; }
  // Gives the frame's own buffer back.
  void Release();

private:
  // The frame's own buffer bound, cleared and its start drawn; false
  // where there is none.
  bool Start(const FrameTarget& target, const Viewport& viewport, void (*start)());
  // What the frame reads from the store, to see that it is still there.
  struct Source {
    const float* samples = nullptr;
    const float* bins[4] = {};
    uint32_t drawCount = 0;
    friend bool operator==(const Source&, const Source&) = default;
  };
  static Source SourceOf(const glimbo::stats::SampleStore& store);
  bool StillThere(const glimbo::stats::SampleStore& store) const;

  std::unique_ptr<QOpenGLFramebufferObject> own_;
  FrameTarget target_;
  float orientation_[16] = {};
  PointBuffer* buffer_ = nullptr;
  bool pending_ = false;
  bool bars_ = false;
  // Points or rows.
  uint64_t units_ = 0;
  uint64_t next_ = 0;
  Source source_;
};

}  // namespace glimbo::view
