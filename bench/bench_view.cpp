// Frame time of the point cloud and of the bar chart, each frame drawn with
// the view's lighting and projection into an offscreen frame buffer and
// finished with glFinish. The rotation redraws every 50 ms.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "stats/sample_store.h"
#include "view/frame_in_parts.h"
#include "view/gl_view.h"
#include "view/point_buffer.h"
#include "view/scene_drawing.h"
#include "view/viewing.h"

namespace {

constexpr int kOuterWidth = 782;
constexpr int kOuterHeight = 555;

struct OffscreenView {
  QOffscreenSurface surface;
  QOpenGLContext context;
  std::unique_ptr<QOpenGLFramebufferObject> frame;
  glimbo::view::Viewport viewport;

  bool Open() {
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(16);
    surface.setFormat(format);
    surface.create();
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(&surface)) return false;
    frame = std::make_unique<QOpenGLFramebufferObject>(
        QSize(kOuterWidth, kOuterHeight), QOpenGLFramebufferObject::CombinedDepthStencil);
    frame->bind();
    glimbo::view::SetClearColour();
    viewport = glimbo::view::SetViewing(kOuterWidth, kOuterHeight);
    glimbo::view::SwitchOnLighting();
    return true;
  }
};

// The fixed seed gives each run the same cloud. The array is one element longer than DrawCount:
// 1000 points make 3001 elements and a DrawCount of 3000.
void FillCloud(glimbo::stats::SampleStore& store, uint32_t points) {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> unit(0, 1);
  store.Samples.Resize(static_cast<int32_t>(3 * points + 1));
  for (uint32_t i = 0; i < 3 * points; ++i) store.Samples[i] = unit(random);
  store.DrawCount = 3 * points;
}

void FillBins(glimbo::stats::SampleStore& store, int bins) {
  std::mt19937 random(2);
  std::uniform_real_distribution<float> share(0, 0.3f);
  for (glimbo::stats::FloatArray* a : {&store.HistX, &store.HistZ, &store.TheoryX, &store.TheoryZ}) {
    a->Resize(bins);
    for (int i = 0; i < bins; ++i) (*a)[i] = share(random);
  }
  // Here DrawCount is the last bin's index, 29 for 30 bins, not a number of values as in
  // FillCloud.
  store.DrawCount = static_cast<uint32_t>(bins - 1);
  store.HistogramView = true;
}

void BM_DrawScatter(benchmark::State& state) {
  glimbo::stats::SampleStore store;
  FillCloud(store, static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    glimbo::view::DrawScatter(store);
    glimbo::view::TurnOneStep();
    // Without waiting here, the loop would time the queueing of the commands and not the drawing.
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawScatter)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The window's frame: the points from the buffer object the view fills once
// per computation.
void BM_DrawScatterFromBuffer(benchmark::State& state) {
  glimbo::stats::SampleStore store;
  FillCloud(store, static_cast<uint32_t>(state.range(0)));
  glimbo::view::PointBuffer buffer;
  for (auto _ : state) {
    glimbo::view::DrawScatter(store, &buffer);
    glimbo::view::TurnOneStep();
    glFinish();
  }
  buffer.Release();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawScatterFromBuffer)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

OffscreenView* gView = nullptr;

// The benchmark's iterations: the frame in parts, after a first one that
// drew the pixels of the frame drawn at once (else the benchmark is skipped
// with the reason); longestPart is what the timed frames' parts took. The
// frame at once is drawn twice: a process's first bar chart leaves flat
// shading on, and its axes are smooth-shaded only in that first frame.
void TimeInParts(benchmark::State& state, const std::function<void()>& atOnce,
                 const std::function<bool()>& inParts, double& longestPart) {
  atOnce();
  atOnce();
  const QImage whole = gView->frame->toImage();
  if (!inParts()) {
    state.SkipWithError("no frame buffer of its own");
    return;
  }
  if (gView->frame->toImage() != whole) {
    state.SkipWithError("the frame in parts has other pixels");
    return;
  }
  longestPart = 0;
  for (auto _ : state) {
    inParts();
    glimbo::view::TurnOneStep();
    glFinish();
  }
}

// The frame in parts of the window's view: each part of kPointsPerPart
// points is what the window's thread does between two turns of its event
// loop; the parts go to a frame buffer of their own, copied into the
// target when whole. Beside BM_DrawScatterFromBuffer at the same counts
// (same pixels, checked first); longest_part_ms is the longest a part held
// the calling thread.
void BM_DrawScatterInParts(benchmark::State& state) {
  glimbo::stats::SampleStore store;
  const auto points = static_cast<uint32_t>(state.range(0));
  FillCloud(store, points);
  glimbo::view::PointBuffer buffer;
  glimbo::view::FrameInParts frame;
  const glimbo::view::FrameTarget target{gView->frame->handle(), gView->frame->size(), 0, 0};
  double longestPart = 0;
  const auto drawInParts = [&] {
    if (!frame.BeginCloud(store, buffer, target, gView->viewport)) return false;
    for (bool whole = false; !whole;) {
      const auto start = std::chrono::steady_clock::now();
      whole = frame.DrawPart(store, glimbo::view::kPointsPerPart, gView->viewport);
      const std::chrono::duration<double, std::milli> part = std::chrono::steady_clock::now() - start;
      longestPart = std::max(longestPart, part.count());
    }
    frame.CopyIntoTarget();
    return true;
  };
  TimeInParts(state, [&] { glimbo::view::DrawScatter(store, &buffer); }, drawInParts, longestPart);
  frame.Release();
  buffer.Release();
  state.counters["longest_part_ms"] = longestPart;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawScatterInParts)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The floor beside it: a bare GL 1.1 program's frame, the same placed points
// drawn from one client vertex array, with only the clear around them.
void BM_FloorVertexArray(benchmark::State& state) {
  glimbo::stats::SampleStore store;
  const auto points = static_cast<uint32_t>(state.range(0));
  FillCloud(store, points);
  std::vector<float> placed;
  glimbo::view::PlacePoints(store, 0, points, placed);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0.8f, 0.9f, 0.6f);
    glVertexPointer(3, GL_FLOAT, 0, placed.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points));
    glDisableClientState(GL_VERTEX_ARRAY);
    glimbo::view::TurnOneStep();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloorVertexArray)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DrawHistogram(benchmark::State& state) {
  glimbo::stats::SampleStore store;
  FillBins(store, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    glimbo::view::DrawHistogram(store);
    glimbo::view::TurnOneStep();
    glFinish();
  }
  state.counters["bars"] = 2.0 * state.range(0) * state.range(0);
}
BENCHMARK(BM_DrawHistogram)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// The bar chart in parts of whole rows of about kBarsPerPart bars, beside
// BM_DrawHistogram (same pixels, checked first).
void BM_DrawHistogramInParts(benchmark::State& state) {
  glimbo::stats::SampleStore store;
  const auto bins = static_cast<uint64_t>(state.range(0));
  FillBins(store, static_cast<int>(bins));
  glimbo::view::FrameInParts frame;
  const glimbo::view::FrameTarget target{gView->frame->handle(), gView->frame->size(), 0, 0};
  const uint64_t rows = std::max<uint64_t>(1, glimbo::view::kBarsPerPart / bins);
  double longestPart = 0;
  const auto drawInParts = [&] {
    if (!frame.BeginBars(store, target, gView->viewport)) return false;
    for (bool whole = false; !whole;) {
      const auto start = std::chrono::steady_clock::now();
      whole = frame.DrawPart(store, rows, gView->viewport);
      const std::chrono::duration<double, std::milli> part = std::chrono::steady_clock::now() - start;
      longestPart = std::max(longestPart, part.count());
    }
    frame.CopyIntoTarget();
    return true;
  };
  TimeInParts(state, [&] { glimbo::view::DrawHistogram(store); }, drawInParts, longestPart);
  frame.Release();
  state.counters["longest_part_ms"] = longestPart;
  state.counters["bars"] = 2.0 * state.range(0) * state.range(0);
}
BENCHMARK(BM_DrawHistogramInParts)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  OffscreenView view;
  if (!view.Open()) return 1;
  gView = &view;
  // The buffer object's frames are measured on Mesa's renderer too, beside
  // the client array's (BM_DrawScatter), which the window uses there.
  glimbo::view::UseBufferObjectsOnSoftwareRenderers(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
