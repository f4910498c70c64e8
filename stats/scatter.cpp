#include "scatter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "errors.h"
#include "generator.h"
#include "moments.h"
#include "workers.h"
#include "parallel_samples.h"
#include "truncation.h"
#include "stats/call_apart.h"
#include "stats/extended_narrowed.h"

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

// One value of an axis, as generated, counted into the axis's moments.
[[gnu::always_inline]] inline void AddValue(float value, AxisMoments& m) {
  m.sum = ExtendedSum(m.sum, value);
  // value * value is exact in double (and in extended).
  m.sumOfSquares = ExtendedSum(static_cast<double>(value) * value, m.sumOfSquares);
  if (value > m.maximum) m.maximum = value;
  if (!(value >= m.minimum)) m.minimum = value;
}

// The points on every usable processor (parallel_samples.h): the values on
// any thread, each axis's sum and extremes in the order of the chain. The
// moments are copied into locals for the loop, which can then keep them in
// registers: through the references every step would store the sums to
// memory and load them back.
void GeneratePoints(Generator& generator, const std::array<int, kAxes>& laws, int32_t sigma,
                    SampleStore& store, std::array<AxisMoments, kAxes>& axes,
                    const ProgressStage& stage) {
  float* samples = store.Samples.data();
  const int lawX = laws[0], lawY = laws[1], lawZ = laws[2];
  SampleSteps steps;
  steps.unit = kAxes;
  steps.cells = samples;
  steps.transform = [=](const Extended* states, uint64_t first, uint32_t count) {
    float* cells = samples + first;
    if (lawX == lawY && lawY == lawZ) {
      MakeAxisValues(states, count, 1, lawX, sigma, cells);
    } else {
      for (uint32_t a = 0; a < kAxes; ++a) MakeAxisValues(states + a, count / kAxes, kAxes, laws[a], sigma, cells + a);
    }
  };
  steps.takeInOrder = [samples, &axes](uint64_t first, uint32_t count) {
    AxisMoments x = axes[0], y = axes[1], z = axes[2];
    const float* cells = samples + first;
    for (uint32_t k = 0; k < count; k += kAxes) {
      AddValue(cells[k], x);
      AddValue(cells[k + 1], y);
      AddValue(cells[k + 2], z);
    }
    axes = {x, y, z};
  };
  const LawScale scale = ScaleOf(sigma);
  WithQuickValue(lawX, [&](auto valueX) {
    WithQuickValue(lawY, [&](auto valueY) {
      WithQuickValue(lawZ, [&](auto valueZ) {
        steps.makeAndTake = [=, &axes](Generator& chain, uint64_t first, uint32_t count) {
          AxisMoments x = axes[0], y = axes[1], z = axes[2];
          float* cells = samples + first;
          chain.Walk<kAxes>(count / kAxes, [&](uint32_t u, const Extended* states) {
            float* point = cells + std::size_t{u} * kAxes;
            point[0] = valueX(states[0], scale);
            point[1] = valueY(states[1], scale);
            point[2] = valueZ(states[2], scale);
            AddValue(point[0], x);
            AddValue(point[1], y);
            AddValue(point[2], z);
          });
          axes = {x, y, z};
        };
      });
    });
  });
  // Whole points while i < DrawCount: the room for them was checked.
  const uint64_t values = (uint64_t{store.DrawCount} + kAxes - 1) / kAxes * kAxes;
  MakeSamples(generator, values, ThreadsAvailable(), steps, stage);
}

// Rescales each value by the sum (not the difference) of its axis's
// extremes. Each value on its own: chunks of points on every usable
// processor, the calling thread reporting how many are handed out.
void Rescale(SampleStore& store, const std::array<AxisMoments, kAxes>& axes, const ProgressStage& stage) {
  float* samples = store.Samples.data();
  const uint32_t drawCount = store.DrawCount;
  const std::array<ExtendedQuotientBy, kAxes> quotients = {
      ExtendedQuotientBy(static_cast<Extended>(axes[0].maximum) + axes[0].minimum),
      ExtendedQuotientBy(static_cast<Extended>(axes[1].maximum) + axes[1].minimum),
      ExtendedQuotientBy(static_cast<Extended>(axes[2].maximum) + axes[2].minimum)};
  std::atomic<uint32_t> next{0};
  const std::thread::id caller = std::this_thread::get_id();
  const uint64_t chunks = (uint64_t{drawCount} + kAxes * kCheckInEvery - 1) / (kAxes * kCheckInEvery);
  // A thread for every few chunks (a chunk is a few tenths of a
  // millisecond): a thread started for less costs more CPU time, in its
  // start and in the values it must fetch from another core's cache, than
  // it saves.
  constexpr uint64_t kChunksPerThread = 4;
  const uint64_t threads = (chunks + kChunksPerThread - 1) / kChunksPerThread;
  RunOnWorkers(static_cast<unsigned>(std::min<uint64_t>(ThreadsAvailable(), threads)), [&] {
    const ProgressStage mine = std::this_thread::get_id() == caller ? stage : stage.Silent();
    for (uint32_t begin = next.fetch_add(kAxes * kCheckInEvery); begin < drawCount && !mine.Stopping();
         begin = next.fetch_add(kAxes * kCheckInEvery)) {
      const uint32_t end = ChunkEnd(begin, drawCount);
      CallApart([samples, begin, end, &quotients] {
        for (uint32_t i = begin; i < end; i += kAxes)
          for (int a = 0; a < kAxes; ++a) samples[i + a] = quotients[a](samples[i + a]);
      });
      mine.Report(std::min(next.load(), drawCount), drawCount);  // handed out so far
    }
  });
  stage.ThrowIfStopping();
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

  store.DrawCount = static_cast<uint32_t>(TruncToInt64(static_cast<Extended>(n) * 3));
  const int32_t length = AsSignedLength(store.DrawCount + 1);
  if (length >= 0) CheckRoomForWholePoints(store.DrawCount, length);
  store.Samples.Resize(length);

  std::array<int, kAxes> laws;
  for (int a = 0; a < kAxes; ++a) laws[a] = panel.ItemIndex(kAxisLists[a]);
  std::array<AxisMoments, kAxes> axes;
  GeneratePoints(generator, laws, sigma, store, axes, whole.Part(0, 0.9));
  for (AxisMoments& m : axes) {
    m.mean = MeanOf(m.sum, n);
    m.variance = VarianceOf(m.sumOfSquares, m.mean, n);
  }
  Rescale(store, axes, whole.Part(0.9, 1));
  whole.Done();

  panel.WriteReal(Field::Edit4, axes[0].mean);
  panel.WriteReal(Field::Edit5, axes[1].mean);
  panel.WriteReal(Field::Edit6, axes[2].mean);
  panel.WriteReal(Field::Edit9, axes[0].variance);
  panel.WriteReal(Field::Edit8, axes[1].variance);
  panel.WriteReal(Field::Edit7, axes[2].variance);
  timer.Release();
}

}  // namespace glimbo::stats
