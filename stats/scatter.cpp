#include "scatter.h"

#include <array>

#include "errors.h"
#include "generator.h"
#include "moments.h"
#include "truncation.h"

namespace glimbo::stats {
namespace {

constexpr int kAxes = 3;
constexpr std::array<List, kAxes> kAxisLists = {List::ComboBox1, List::ComboBox2, List::ComboBox3};

struct AxisMoments {
  double sum = 0;
  double sumOfSquares = 0;
  float maximum = 0.0f;  // not the lowest real: an all-negative axis keeps 0
  float minimum = 2147483648.0f;
  double mean = 0;
  double variance = 0;
};

// The first pass writes whole points while i < DrawCount, so it needs a
// multiple of three entries; a point count whose value count wrapped past
// 2^32 may not leave room for that.
void CheckRoomForWholePoints(uint32_t drawCount, int32_t length) {
  uint64_t written = (uint64_t{drawCount} + 2) / 3 * 3;
  if (written > static_cast<uint64_t>(length)) throw GlimboError(kRangeCheckError);
}

// The end of the chunk of points from `begin` between two check-ins:
// kCheckInEvery whole points, or the draw count. The loops step through a
// chunk as they would through the whole store, so a chunk ends on a point.
uint32_t ChunkEnd(uint32_t begin, uint32_t drawCount) {
  constexpr uint32_t kChunk = kAxes * kCheckInEvery;
  return drawCount - begin <= kChunk ? drawCount : begin + kChunk;
}

// One value of an axis: stored, and counted into the axis's moments.
inline void AddValue(float value, float* cell, AxisMoments& m) {
  *cell = value;
  m.sum = static_cast<double>(static_cast<long double>(m.sum) + value);
  if (value > m.maximum) m.maximum = value;
  if (!(value >= m.minimum)) m.minimum = value;
}

// The generator and the three axes' moments are copied into locals for the
// loop, which can then keep them in registers: through the references every
// step would store the 80-bit state and the sums to memory and load them back.
// The loop checks in with the progress after every kCheckInEvery points.
void GeneratePoints(Generator& generator, const std::array<int, kAxes>& laws, int32_t sigma,
                    SampleStore& store, std::array<AxisMoments, kAxes>& axes,
                    const ProgressStage& stage) {
  float* samples = store.Samples.data();
  Generator local = generator;
  AxisMoments x = axes[0], y = axes[1], z = axes[2];
  const int lawX = laws[0], lawY = laws[1], lawZ = laws[2];
  const uint32_t drawCount = store.DrawCount;
  for (uint32_t begin = 0; begin < drawCount;) {
    const uint32_t end = ChunkEnd(begin, drawCount);
    for (uint32_t i = begin; i < end; i += kAxes) {
      AddValue(AxisValue(local.Next(), lawX, sigma), samples + i, x);
      AddValue(AxisValue(local.Next(), lawY, sigma), samples + i + 1, y);
      AddValue(AxisValue(local.Next(), lawZ, sigma), samples + i + 2, z);
    }
    begin = end;
    stage.At(end, drawCount);
  }
  generator = local;
  axes = {x, y, z};
}

// Sums the squares of the values as generated, then rescales each value by
// the sum (not the difference) of its axis's extremes.
void SquareAndRescale(SampleStore& store, std::array<AxisMoments, kAxes>& axes,
                      const ProgressStage& stage) {
  float* samples = store.Samples.data();
  const uint32_t drawCount = store.DrawCount;
  for (uint32_t begin = 0; begin < drawCount;) {
    const uint32_t end = ChunkEnd(begin, drawCount);
    for (uint32_t i = begin; i < end;) {
      for (int a = 0; a < kAxes; ++a, ++i) {
        AxisMoments& m = axes[a];
        long double value = samples[i];
        m.sumOfSquares = static_cast<double>(value * value + m.sumOfSquares);
        long double scale = static_cast<long double>(m.maximum) + m.minimum;
        samples[i] = static_cast<float>(value / scale);
      }
    }
    begin = end;
    stage.At(end, drawCount);
  }
}

}  // namespace

void ComputeScatter(PanelFields& panel, SampleStore& store, Progress* progress) {
  // Generating the points is most of the work; squaring and rescaling them
  // reads them once more.
  const ProgressStage whole(progress);
  TimerHold timer(panel);
  for (Field f : {Field::Edit12, Field::Edit13, Field::Edit14, Field::Edit15, Field::Edit16,
                  Field::Edit17})
    panel.Clear(f);

  Generator generator(panel);
  const double n = CountMinusOne(TruncToInt64(panel.ReadReal(Field::Edit3)));
  const int32_t sigma = panel.ReadInteger(Field::Edit10);

  store.DrawCount = static_cast<uint32_t>(TruncToInt64(static_cast<long double>(n) * 3));
  const int32_t length = AsSignedLength(store.DrawCount + 1);
  if (length >= 0) CheckRoomForWholePoints(store.DrawCount, length);
  store.Samples.Resize(length);

  std::array<int, kAxes> laws;
  for (int a = 0; a < kAxes; ++a) laws[a] = panel.ItemIndex(kAxisLists[a]);
  std::array<AxisMoments, kAxes> axes;
  GeneratePoints(generator, laws, sigma, store, axes, whole.Part(0, 0.9));
  for (AxisMoments& m : axes) m.mean = MeanOf(m.sum, n);
  SquareAndRescale(store, axes, whole.Part(0.9, 1));
  for (AxisMoments& m : axes) m.variance = VarianceOf(m.sumOfSquares, m.mean, n);

  panel.WriteReal(Field::Edit4, axes[0].mean);
  panel.WriteReal(Field::Edit5, axes[1].mean);
  panel.WriteReal(Field::Edit6, axes[2].mean);
  panel.WriteReal(Field::Edit9, axes[0].variance);
  panel.WriteReal(Field::Edit8, axes[1].variance);
  panel.WriteReal(Field::Edit7, axes[2].variance);
  timer.Release();
}

}  // namespace glimbo::stats
