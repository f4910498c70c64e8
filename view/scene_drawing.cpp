#include "view/scene_drawing.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

#include "stats/extended.h"
#include "view/point_buffer.h"

namespace glimbo::view {
namespace {

constexpr stats::Extended kFloor = -50.0;

const SizeRecorder* gSizeRecorder = nullptr;

void LineWidth(float width) {
  glLineWidth(width);
  if (gSizeRecorder != nullptr) gSizeRecorder->lineWidth(width);
}

void PointSize(float size) {
  glPointSize(size);
  if (gSizeRecorder != nullptr) gSizeRecorder->pointSize(size);
}

// A value of the [0, 1] scale as a coordinate of the scene cube.
float Place(stats::Extended value) { return static_cast<float>(100.0 * value - 50.0); }

// A stored sample placed as Place places it. Below 2^24 in magnitude,
// 100 v - 50 in double rounds to the same float as in extended arithmetic
// for every float v (all 2^32 were compared), at a fraction of the cost
// where the extended reals are software (WebAssembly: a million points a
// frame); larger values, infinities and NaNs take the extended path. Only
// where double arithmetic is double (not x87 registers).
float PlaceSample(float value) {
#if FLT_EVAL_METHOD == 0
  if (std::fabs(value) < 0x1p24f) return static_cast<float>(100.0 * static_cast<double>(value) - 50.0);
#endif
  return Place(value);
}

// Each segment has its own glBegin and glEnd, because the line width cannot be changed between
// them.
void Segment(float x0, float y0, float z0, float x1, float y1, float z1) {
  glBegin(GL_LINES);
  glVertex3f(x0, y0, z0);
  glVertex3f(x1, y1, z1);
  glEnd();
}

}  // namespace

void SetSizeRecorder(const SizeRecorder* recorder) { gSizeRecorder = recorder; }

void DrawAxes() {
  LineWidth(4);
  glColor3f(1.0f, 0.2f, 0.2f);
  Segment(-50, -50, -50, 50, -50, -50);
  glColor3f(0.2f, 1.0f, 0.2f);
  Segment(-50, -50, -50, -50, 50, -50);
  glColor3f(0.2f, 0.2f, 1.0f);
  Segment(-50, -50, -50, -50, -50, 50);

  LineWidth(1);
  glColor3f(0.4f, 0.2f, 0.2f);
  Segment(-50, 50, 50, 50, 50, 50);
  Segment(-50, -50, 50, 50, -50, 50);
  Segment(-50, 50, -50, 50, 50, -50);
  glColor3f(0.2f, 0.4f, 0.2f);
  Segment(50, -50, 50, 50, 50, 50);
  Segment(-50, -50, 50, -50, 50, 50);
  Segment(50, -50, -50, 50, 50, -50);
  glColor3f(0.2f, 0.2f, 0.4f);
  Segment(50, 50, -50, 50, 50, 50);
  Segment(-50, 50, -50, -50, 50, 50);
  Segment(50, -50, -50, 50, -50, 50);
}

void DrawBar(bool filled, float x, float z, float h, float w) {
  glShadeModel(GL_FLAT);
  glPolygonMode(GL_FRONT_AND_BACK, filled ? GL_FILL : GL_LINE);

  const stats::Extended half = static_cast<stats::Extended>(w) / 2;
  const float x0 = static_cast<float>(x - half);
  const float x1 = static_cast<float>(x + half);
  const float z0 = static_cast<float>(z - half);
  const float z1 = static_cast<float>(z + half);
  const float y0 = static_cast<float>(kFloor);
  const float y1 = Place(h);

  // The x0 side, the top, the x1 side and the bottom.
  glBegin(GL_QUAD_STRIP);
  glVertex3f(x0, y0, z0);
  glVertex3f(x0, y0, z1);
  glVertex3f(x0, y1, z0);
  glVertex3f(x0, y1, z1);
  glVertex3f(x1, y1, z0);
  glVertex3f(x1, y1, z1);
  glVertex3f(x1, y0, z0);
  glVertex3f(x1, y0, z1);
  glVertex3f(x0, y0, z0);
  glVertex3f(x0, y0, z1);
  glEnd();

  // The two end faces, z1 first.
  glBegin(GL_QUADS);
  glVertex3f(x0, y0, z1);
  glVertex3f(x0, y1, z1);
  glVertex3f(x1, y1, z1);
  glVertex3f(x1, y0, z1);
  glVertex3f(x0, y0, z0);
  glVertex3f(x0, y1, z0);
  glVertex3f(x1, y1, z0);
  glVertex3f(x1, y0, z0);
  glEnd();
}

void PlacePoints(const glimbo::stats::SampleStore& store, uint32_t first, uint32_t count,
                 std::vector<float>& placed) {
  placed.resize(3 * std::size_t{count});
  const float* samples = store.Samples.data() + 3 * std::size_t{first};
  for (std::size_t i = 0; i < 3 * std::size_t{count}; ++i) placed[i] = PlaceSample(samples[i]);
}

void SetPointLook() {
  glColor3f(0.8f, 0.9f, 0.6f);
  PointSize(1);
}

void BeginScatter() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawAxes();
  SetPointLook();
}

void DrawScatterPoints(const glimbo::stats::SampleStore& store, PointBuffer* prepared, uint32_t first,
                       uint32_t count) {
  if (count == 0) return;
  if (prepared != nullptr) {
    prepared->DrawRange(store, first, count);
    return;
  }
  // Without a buffer object: the placed points from a client array, a
  // slice at a time.
  std::vector<float> placed;
  glEnableClientState(GL_VERTEX_ARRAY);
  const uint32_t end = first + count;
  for (uint32_t from = first; from < end; from += kPointSlice) {
    const uint32_t slice = end - from < kPointSlice ? end - from : kPointSlice;
    PlacePoints(store, from, slice, placed);
    glVertexPointer(3, GL_FLOAT, 0, placed.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(slice));
  }
  glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawScatter(const glimbo::stats::SampleStore& store, PointBuffer* buffer) {
  BeginScatter();
  // Only whole triples that the store really holds: after a failed
  // computation DrawCount may promise more.
  const uint32_t points = glimbo::stats::ScatterPointCount(store);
  if (points == 0) return;
  const bool prepared = buffer != nullptr && buffer->Prepare(store, points);
  DrawScatterPoints(store, prepared ? buffer : nullptr, 0, points);
}

namespace {

using BinHeight = stats::Extended (*)(const glimbo::stats::SampleStore&, uint64_t i, uint64_t j);

stats::Extended EmpiricalProduct(const glimbo::stats::SampleStore& store, uint64_t i, uint64_t j) {
  return static_cast<stats::Extended>(store.HistX[i]) * store.HistZ[j];
}

stats::Extended TheoreticalProduct(const glimbo::stats::SampleStore& store, uint64_t i, uint64_t j) {
  return static_cast<stats::Extended>(store.TheoryX[i]) * store.TheoryZ[j];
}

// Where the bars of the chart stand: centres a apart from -50, the filled
// bars 2 narrower than a, the wire bars 1. With one bin a is infinite and
// the corners become NaN.
struct BarGrid {
  explicit BarGrid(const glimbo::stats::SampleStore& store)
      : a(static_cast<float>(100.0 / static_cast<stats::Extended>(store.DrawCount))),
        bins(glimbo::stats::HistogramBinCount(store)) {}
  float Centre(uint64_t k) const { return static_cast<float>(a * static_cast<stats::Extended>(k) - 50.0); }
  float Width(stats::Extended narrower) const { return static_cast<float>(a - narrower); }

  float a;
  uint64_t bins;
};

constexpr stats::Extended kFilledNarrower = 2.0;
constexpr stats::Extended kWireNarrower = 1.0;

void SetFilledColour() { glColor3f(0.7f, 0.8f, 0.6f); }
void SetWireColour() { glColor3f(0.7f, 0.4f, 0.3f); }

void DrawPair(const glimbo::stats::SampleStore& store, const BarGrid& grid, bool filled, BinHeight height,
              uint64_t i, uint64_t j) {
  DrawBar(filled, grid.Centre(i), grid.Centre(j), static_cast<float>(height(store, i, j)),
          grid.Width(filled ? kFilledNarrower : kWireNarrower));
}

}  // namespace

uint64_t BarRowCount(const glimbo::stats::SampleStore& store) {
  return 2 * glimbo::stats::HistogramBinCount(store);
}

// Row r < bins holds the filled bars of bin i = r, row bins + i the wire
// bars; a row's bars go in the order of j. Each pass's colour is set as
// the pass begins, and again where a part begins.
void DrawBarRows(const glimbo::stats::SampleStore& store, uint64_t first, uint64_t count) {
  const BarGrid grid(store);
  const uint64_t rows = 2 * grid.bins;
  if (first >= rows) return;
  const uint64_t end = count < rows - first ? first + count : rows;
  for (uint64_t row = first; row < end; ++row) {
    const bool filled = row < grid.bins;
    const uint64_t i = filled ? row : row - grid.bins;
    if (row == first || i == 0) filled ? SetFilledColour() : SetWireColour();
    for (uint64_t j = 0; j < grid.bins; ++j)
      DrawPair(store, grid, filled, filled ? EmpiricalProduct : TheoreticalProduct, i, j);
  }
}

void BeginHistogram() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawAxes();
}

void DrawHistogram(const glimbo::stats::SampleStore& store) {
  BeginHistogram();
  DrawBarRows(store, 0, BarRowCount(store));
}

void DrawHistogramBackToFront(const glimbo::stats::SampleStore& store, const float towardsEye[3],
                              void (*beforePair)()) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawAxes();
  const BarGrid grid(store);
  // Bars on one floor in a grid, seen from afar: a bar can hide another only
  // if it is nearer the eye by column or by row, so ordering the pairs by
  // sx i + sz j (s the side of the eye) puts every bar after those it hides.
  const int sx = towardsEye[0] < 0 ? -1 : 1;
  const int sz = towardsEye[2] < 0 ? -1 : 1;
  const auto row = [&](uint64_t k, int s) { return s > 0 ? k : grid.bins - 1 - k; };
  for (uint64_t sum = 0; grid.bins > 0 && sum <= 2 * (grid.bins - 1); ++sum) {
    const uint64_t first = sum < grid.bins ? 0 : sum - (grid.bins - 1);
    for (uint64_t u = first; u <= sum && u < grid.bins; ++u) {
      const uint64_t i = row(u, sx);
      const uint64_t j = row(sum - u, sz);
      beforePair();
      SetFilledColour();
      DrawPair(store, grid, true, EmpiricalProduct, i, j);
      SetWireColour();
      DrawPair(store, grid, false, TheoreticalProduct, i, j);
    }
  }
}

}  // namespace glimbo::view
