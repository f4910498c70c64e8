// The point cloud's points as the scene places them, kept on the GL side in
// a buffer object for all the frames of one computation: a frame then draws
// every point with a fixed handful of GL calls, and a GPU draws them from its
// own memory. The buffer is filled at the first frame after the points
// change, in slices through a small staging array.
#pragma once

#include <cstdint>

#include "stats/sample_store.h"

namespace glimbo::view {

class PointBuffer {
public:
  // The store's points changed (a new computation): the next frame fills
  // the buffer again.
  void Forget() { filled_ = false; }

  // Draws the store's first `points` points from the buffer, with the
  // context current; false, with nothing drawn, where the context has no
  // buffer objects or no memory for this one.
  bool Draw(const glimbo::stats::SampleStore& store, uint32_t points);

  // Gives the buffer object back, with its context current.
  void Release();

private:
  bool Fill(const glimbo::stats::SampleStore& store, uint32_t points);

  unsigned buffer_ = 0;
  bool filled_ = false;
  uint32_t points_ = 0;
  // The samples the buffer was filled from: other storage means other
  // points even where no one said so.
  const float* source_ = nullptr;
};

// Whether the current context has buffer objects (OpenGL 1.5 or later).
bool HasBufferObjects();

}  // namespace glimbo::view
