// The point cloud's points as the scene places them, kept on the GL side in
// a buffer object for all the frames of one computation: a frame then draws
// every point with a fixed handful of GL calls, and a GPU draws them from its
// own memory (a software renderer gets no buffer: see SoftwareRenderer). The buffer is filled as the first frame after the points
// change draws them, in slices through a small staging array, so that a
// frame drawn a part at a time fills it a part at a time too.
#pragma once

#include <cstdint>

#include "stats/sample_store.h"

namespace glimbo::view {

class PointBuffer {
public:
  // The store's points changed (a new computation): the next frame fills
  // the buffer again.
  void Forget() {
    sized_ = false;
    filled_ = 0;
  }

  // Readies the buffer for the store's first `points` points, with the
  // context current; false where the context has no buffer objects, its
  // renderer is a software one (SoftwareRenderer below) or it has no memory
  // for this one: the points are then to be drawn another way.
  bool Prepare(const glimbo::stats::SampleStore& store, uint32_t points);

  // Draws the points first .. first + count - 1 from the buffer, filling it
  // as far as they reach; only after a Prepare that succeeded, and within
  // its points.
  void DrawRange(const glimbo::stats::SampleStore& store, uint32_t first, uint32_t count);

  // Gives the buffer object back, with its context current.
  void Release();

private:
  void FillUpTo(const glimbo::stats::SampleStore& store, uint32_t end);

  unsigned buffer_ = 0;
  // The buffer has room for points_ points of the samples at source_.
  bool sized_ = false;
  // The points before this one hold their places.
  uint32_t filled_ = 0;
  uint32_t points_ = 0;
  // The samples the buffer was filled from: other storage means other
  // points even where no one said so.
  const float* source_ = nullptr;
};

// Whether the current context has buffer objects (OpenGL 1.5 or later).
bool HasBufferObjects();

// Whether the current context's renderer is one of Mesa's software
// rasterisers (llvmpipe, softpipe, swrast). These keep a buffer object's
// data in the process's own memory, a copy of 12 bytes a point beside the
// samples, and draw from it no faster than from a client array (10^6
// points: 64-91 ms against 74 ms): there the cloud is drawn from a client
// array, a slice at a time, and costs no memory of its own.
bool SoftwareRenderer();

// Buffer objects on a software renderer too: for the tests and benchmarks
// of the buffer's own drawing, which run on Mesa's.
void UseBufferObjectsOnSoftwareRenderers(bool use);

}  // namespace glimbo::view
