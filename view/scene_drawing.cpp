/*
 * Turns stored samples into fixed-function OpenGL calls inside a cube from -50 to 50 on each axis.
 * DrawScatter and DrawHistogram both clear colour and depth, draw the axes and then add their
 * data: points directly, bars through DrawBars, which gets each height from a function pointer and
 * hands the box to DrawBar. Colours, widths and polygon mode stay set afterwards, so the order of
 * calls matters. A context must be current throughout.
 */
#include "view/scene_drawing.h"

#include <GL/gl.h>

#include <cstddef>

namespace glimbo::view {
namespace {

constexpr long double kFloor = -50.0L;

// A value of the [0, 1] scale as a coordinate of the scene cube.
float Place(long double value) { return static_cast<float>(100.0L * value - 50.0L); }

// Each segment has its own glBegin and glEnd, because the line width cannot be changed between
// them.
void Segment(float x0, float y0, float z0, float x1, float y1, float z1) {
  glBegin(GL_LINES);
  glVertex3f(x0, y0, z0);
  glVertex3f(x1, y1, z1);
  glEnd();
}

}  // namespace

void DrawAxes() {
  glLineWidth(4);
  glColor3f(1.0f, 0.2f, 0.2f);
  Segment(-50, -50, -50, 50, -50, -50);
  glColor3f(0.2f, 1.0f, 0.2f);
  Segment(-50, -50, -50, -50, 50, -50);
  glColor3f(0.2f, 0.2f, 1.0f);
  Segment(-50, -50, -50, -50, -50, 50);

  glLineWidth(1);
  // The remaining edges take a darker tint of the axis they run parallel to, three for each
  // direction.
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

  const long double half = static_cast<long double>(w) / 2;
  const float x0 = static_cast<float>(x - half);
  const float x1 = static_cast<float>(x + half);
  const float z0 = static_cast<float>(z - half);
  const float z1 = static_cast<float>(z + half);
  const float y0 = static_cast<float>(kFloor);
  // A height of 0.25 puts the top at -25; a height of 0 leaves the box flat on the floor.
  const float y1 = Place(h);

  // The x0 side, the top, the x1 side and the bottom.
  glBegin(GL_QUAD_STRIP);
  // Five pairs of corners make four faces; the last pair repeats the first to close the loop.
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

void DrawScatter(const glimbo::stats::SampleStore& store) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawAxes();
  glColor3f(0.8f, 0.9f, 0.6f);
  glPointSize(1);
  // Only whole triples that the store really holds: after a failed
  // computation DrawCount may promise more.
  const uint32_t points = glimbo::stats::ScatterPointCount(store);
  const float* samples = store.Samples.data();
  glBegin(GL_POINTS);
  for (uint32_t k = 0; k < points; ++k) {
    // The index is widened before it is multiplied, so that 3 * k does not wrap at 32 bits where
    // size_t is wider.
    const float* point = samples + 3 * std::size_t{k};
    glVertex3f(Place(point[0]), Place(point[1]), Place(point[2]));
  }
  glEnd();
}

namespace {

using BinHeight = long double (*)(const glimbo::stats::SampleStore&, uint64_t i, uint64_t j);

// The bar's height is the product of the two separate bin values: 0.5 for X and 0.4 for Z give
// 0.2, a top at -30.
long double EmpiricalProduct(const glimbo::stats::SampleStore& store, uint64_t i, uint64_t j) {
  return static_cast<long double>(store.HistX[i]) * store.HistZ[j];
}

long double TheoreticalProduct(const glimbo::stats::SampleStore& store, uint64_t i, uint64_t j) {
  return static_cast<long double>(store.TheoryX[i]) * store.TheoryZ[j];
}

// One bar per pair of bins, in the order i, then j. Bar centres are a apart
// from -50; with one bin a is infinite and the corners become NaN.
void DrawBars(const glimbo::stats::SampleStore& store, bool filled, BinHeight height, float a,
              long double width) {
  const uint64_t bins = glimbo::stats::HistogramBinCount(store);
  // Width is what is taken off the spacing, so it is the gap between neighbouring bars. With a =
  // 10 and a gap of 2, bars are 8 wide and the first spans -54 to -46.
  const float w = static_cast<float>(a - width);
  for (uint64_t i = 0; i < bins; ++i) {
    const float x = static_cast<float>(a * static_cast<long double>(i) - 50.0L);
    for (uint64_t j = 0; j < bins; ++j) {
      const float z = static_cast<float>(a * static_cast<long double>(j) - 50.0L);
      DrawBar(filled, x, z, static_cast<float>(height(store, i, j)), w);
    }
  }
}

}  // namespace

void DrawHistogram(const glimbo::stats::SampleStore& store) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawAxes();
  const float a = static_cast<float>(100.0L / static_cast<long double>(store.DrawCount));
  glColor3f(0.7f, 0.8f, 0.6f);
  DrawBars(store, true, EmpiricalProduct, a, 2.0L);
  glColor3f(0.7f, 0.4f, 0.3f);
  // The smaller gap makes the wire bars one unit wider than the filled ones, so their sides stand
  // half a unit outside. Their lines have the width of 1 that DrawAxes set last.
  DrawBars(store, false, TheoreticalProduct, a, 1.0L);
}

}  // namespace glimbo::view
