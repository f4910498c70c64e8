// The drawings of one frame: the axes with the cube edges, the point cloud,
// one bar, and the bar chart. They read the sample store, change only GL
// drawing state, and never present the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "stats/sample_store.h"

namespace glimbo::view {

// Where the drawing's line widths and point sizes go besides GL: a vector
// recorder sees GL's primitives but not those sizes. None by default.
struct SizeRecorder {
  void (*lineWidth)(float width);
  void (*pointSize)(float size);
};
void SetSizeRecorder(const SizeRecorder* recorder);

// The three axes from the cube's corner (-50, -50, -50) and the cube's nine
// other edges.
void DrawAxes();

// A box on the cube's floor with a square footprint of side w centred at
// (x, z), up to the height value h on the [0, 1] scale; filled or as a wire
// frame.
void DrawBar(bool filled, float x, float z, float h, float w);

class PointBuffer;

// Points placed in the scene per slice when they go to GL through a
// staging array.
inline constexpr uint32_t kPointSlice = 1u << 16;

// The triples first .. first + count - 1 as scene coordinates, each value
// placed on the cube exactly as a single point would be.
void PlacePoints(const glimbo::stats::SampleStore& store, uint32_t first, uint32_t count,
                 std::vector<float>& placed);

// Clears the frame and draws the axes and one point per stored triple: from
// the buffer where one is given and the context has buffer objects, else
// from a client array a slice at a time. Either way the points are the
// same, drawn in the same order.
void DrawScatter(const glimbo::stats::SampleStore& store, PointBuffer* buffer = nullptr);

// DrawScatter in parts, for a frame drawn between events: the start clears,
// draws the axes and sets the points' look; then each part draws the next
// points, in order, from the buffer when it was prepared for the frame
// (PointBuffer::Prepare), else from a client array. The parts together draw
// DrawScatter's pixels. A part after other GL work sets the look again first.
void BeginScatter();
void SetPointLook();
void DrawScatterPoints(const glimbo::stats::SampleStore& store, PointBuffer* prepared, uint32_t first,
                       uint32_t count);

// Clears the frame and draws the axes, a filled bar per pair of empirical
// bins of X and Z and a wire bar per pair of theoretical bins.
void DrawHistogram(const glimbo::stats::SampleStore& store);

// DrawHistogram in parts, as DrawScatter: the start clears and draws the
// axes; the chart's rows (BarRowCount: the filled bars' rows of bins i, then
// the wire bars') follow in order, a row being the bars of one i.
void BeginHistogram();
uint64_t BarRowCount(const glimbo::stats::SampleStore& store);
void DrawBarRows(const glimbo::stats::SampleStore& store, uint64_t first, uint64_t count);

// The same bar chart for a recorder that keeps every primitive in the order
// drawn (a vector picture): the pairs farthest from the eye first, each
// pair's wire bar right after its filled bar, beforePair called before each
// pair. towardsEye is the direction to the eye in scene coordinates.
void DrawHistogramBackToFront(const glimbo::stats::SampleStore& store, const float towardsEye[3],
                              void (*beforePair)());

}  // namespace glimbo::view
