// Samples made on several threads: the same values, the same sums in the
// chain's order and the same generator state as one thread making them in
// turn, for counts that end inside a step, a piece and the ring, and that
// go round the ring several times; and a stop that ends every thread.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "recording_progress.h"
#include "stats/distributions/distributions.h"
#include "stats/generator.h"
#include "stats/panel_model.h"
#include "stats/parallel_samples.h"

namespace glimbo::stats {
namespace {

struct Made {
  std::vector<float> values;
  double sum = 0;           // in the order taken, as the computations sum
  uint64_t takenUpTo = 0;   // where the taking has come; it must never skip
  bool inOrder = true;
  Extended endState = 0;
};

// inChain: the values made and taken in the chain's own loop, as for a
// quick transform.
Made MakeWith(unsigned threads, uint64_t values, uint32_t unit, Progress* progress = nullptr, bool inChain = false) {
  PanelModel panel(",");
  Generator generator(panel);
  Made made;
  made.values.assign(values, -1.0f);
  SampleSteps steps;
  steps.unit = unit;
  float* cells = made.values.data();
  steps.transform = [cells](const Extended* states, uint64_t first, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) cells[first + k] = AxisValue(states[k], kRayleighIndex, 2);
  };
  steps.takeInOrder = [&made](uint64_t first, uint32_t count) {
    made.inOrder = made.inOrder && first == made.takenUpTo;
    made.takenUpTo = first + count;
    for (uint32_t k = 0; k < count; ++k)
      made.sum = static_cast<double>(static_cast<Extended>(made.sum) + made.values[first + k]);
  };
  steps.cells = cells;
  if (inChain) {
    steps.makeAndTake = [cells, &steps](Generator& chain, uint64_t first, uint32_t count) {
      chain.Walk<1>(count, [&](uint32_t k, const Extended* state) {
        cells[first + k] = AxisValue(*state, kRayleighIndex, 2);
      });
      steps.takeInOrder(first, count);
    };
  }
  MakeSamples(generator, values, threads, steps, ProgressStage(progress));
  made.endState = generator.State();
  return made;
}

TEST(ParallelSamples, AreWhatOneThreadMakesInTurn) {
  for (uint32_t unit : {2u, 3u})
    // Pieces of 4096 units, a ring of 16 pieces; alone, steps of 512 units.
    for (uint64_t values : {uint64_t{0}, uint64_t{6}, uint64_t{unit} * 4096 + unit, uint64_t{unit} * 4096 * 4 + unit,
                            uint64_t{unit} * 4096 * 16 + 2 * unit, uint64_t{unit} * 200001}) {
      PanelModel panel(",");
      Generator serial(panel);
      std::vector<float> expected(values);
      double sum = 0;
      for (uint64_t i = 0; i < values; ++i) {
        expected[i] = AxisValue(serial.Next(), kRayleighIndex, 2);
        sum = static_cast<double>(static_cast<Extended>(sum) + expected[i]);
      }
      for (unsigned threads : {1u, 2u, 3u, 8u, 15u}) {
        for (bool inChain : {false, true}) {
          SCOPED_TRACE(std::to_string(values) + " values, " + std::to_string(threads) + " threads" +
                       (inChain ? ", made in the chain's loop" : ""));
          const Made made = MakeWith(threads, values, unit, nullptr, inChain);
          if (values > 0) {  // memcmp may not be given the null data of empty vectors
            ASSERT_EQ(0, std::memcmp(made.values.data(), expected.data(), values * sizeof(float)));
          }
          EXPECT_TRUE(made.inOrder);
          EXPECT_EQ(made.takenUpTo, values);
          EXPECT_EQ(std::memcmp(&made.sum, &sum, sizeof sum), 0);
          const Extended endState = serial.State();
          EXPECT_EQ(std::memcmp(&made.endState, &endState, 10), 0);
        }
      }
    }
}

// A stop heard at the first report ends the chain and every helper (the
// test would hang otherwise) and nothing is reported after it.
TEST(ParallelSamples, AStopEndsEveryThread) {
  for (unsigned threads : {1u, 2u, 8u, 15u})
    for (bool inChain : {false, true}) {
      testing::RecordingProgress progress(0.0);
      EXPECT_THROW(MakeWith(threads, 3 * 200000, 3, &progress, inChain), Stopped) << threads;
      EXPECT_EQ(progress.shares.size(), 1u) << threads;
    }
}

// A listener that fails (glimbo-cli's progress line when memory runs out)
// fails the work: the failure reaches the caller once every helper has
// ended (the test would hang otherwise).
TEST(ParallelSamples, AFailingListenerEndsEveryThread) {
  struct FailingProgress : Progress {
    void Report(double share) override {
      if (share > 0.1) throw std::bad_alloc();
    }
  };
  for (unsigned threads : {1u, 2u, 8u, 15u}) {
    FailingProgress progress;
    EXPECT_THROW(MakeWith(threads, 3 * 200000, 3, &progress), std::bad_alloc) << threads;
  }
}

}  // namespace
}  // namespace glimbo::stats
