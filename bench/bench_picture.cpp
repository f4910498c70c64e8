// glimbo-cli's picture of a point cloud, drawn by Mesa's software renderer
// without a display: the frame alone, as the window draws it on each tick,
// and the whole picture with its context, read-back and BMP encoding. Run it
// in turn with the window's frame (xvfb-run -a ./bench_view) to compare.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <QImage>
#include <cstdint>
#include <random>
#include <string>

#include "export/picture_file.h"
#include "stats/sample_store.h"
#include "view/offscreen_frame.h"
#include "view/picture_frame.h"
#include "view/scene_drawing.h"
#include "view/view_size.h"
#include "view/viewing.h"

namespace {

constexpr int kWidth = glimbo::view::kClientWidth;
constexpr int kHeight = glimbo::view::kClientHeight;

// The same cloud as the window frame's benchmark.
void FillCloud(glimbo::stats::SampleStore& store, uint32_t points) {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> unit(0, 1);
  store.Samples.Resize(static_cast<int32_t>(3 * points + 1));
  for (uint32_t i = 0; i < 3 * points; ++i) store.Samples[i] = unit(random);
  store.DrawCount = 3 * points;
}

// One frame redrawn into the kept off-screen frame buffer.
void BM_PictureFrame(benchmark::State& state) {
  glimbo::stats::SampleStore store;
  FillCloud(store, static_cast<uint32_t>(state.range(0)));
  std::string reason;
  const auto frame = glimbo::view::OffscreenFrame::Open(kWidth, kHeight, reason);
  if (!frame) {
    state.SkipWithError(reason.c_str());
    return;
  }
  glimbo::view::DrawViewFrame(store, kWidth, kHeight, 0);
  for (auto _ : state) {
    glimbo::view::DrawScatter(store);
    glimbo::view::TurnOneStep();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PictureFrame)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Everything glimbo-cli's picture costs after the computation.
void BM_WholePicture(benchmark::State& state) {
  glimbo::stats::SampleStore store;
  FillCloud(store, static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    std::string reason;
    const auto frame = glimbo::view::OffscreenFrame::Open(kWidth, kHeight, reason);
    if (!frame) {
      state.SkipWithError(reason.c_str());
      return;
    }
    glimbo::view::DrawViewFrame(store, kWidth, kHeight, 0);
    std::vector<uint32_t> pixels = frame->ReadPixels();
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), kWidth, kHeight,
                       kWidth * 4, QImage::Format_RGB32);
    benchmark::DoNotOptimize(
        glimbo::exporting::EncodePicture(image, glimbo::exporting::PictureType::Bmp));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholePicture)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
