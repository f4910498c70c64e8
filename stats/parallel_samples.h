// Making samples on every processor while the generator stays one serial
// chain. The chain itself is cheap; what follows it per value (a logarithm
// and a square root for Rayleigh) is not, and depends on nothing but the
// state. So one thread runs the chain piece by piece into a small ring of
// states, the other threads turn the states into values piece by piece in
// any order, and the calling thread takes each piece's values in their
// order (the sums whose roundings depend on it), behind the chain. The
// results are those of one thread doing all three in turn, on any number
// of threads.
#pragma once

#include <cstdint>
#include <functional>

#include "stats/generator.h"
#include "stats/progress.h"
#include "stats/extended.h"

namespace glimbo::stats {

struct SampleSteps {
  // Whole units of values (a point of three, a pair of two) per piece.
  uint32_t unit = 1;
  // Values first ... first + count - 1 from their states (states[0] is
  // value first's); count is a multiple of `unit`. On any thread, in any
  // order, so it must touch nothing but those values' own cells.
  std::function<void(const Extended* states, uint64_t first, uint32_t count)> transform;
  // Values first ... first + count - 1 once made, on the calling thread,
  // in the order of the chain.
  std::function<void(uint64_t first, uint32_t count)> takeInOrder;
  // Optional, where transform is quick beside the chain: the same as
  // transform and then takeInOrder on the chain's next `count` states, in
  // one loop on the states as they come, where the chain's latency hides
  // the rest. Such a run is made on the calling thread alone: another
  // thread beside the chain would save less time than it costs.
  std::function<void(Generator& chain, uint64_t first, uint32_t count)> makeAndTake;
  // Where the values go (cells[first] is value first's), where the caller
  // keeps them in one array: helpers with no piece to make yet make its
  // pages ready ahead of the chain.
  float* cells = nullptr;
};

// Makes `values` values (a multiple of steps.unit) from the next states of
// `generator`, on up to `threads` threads. Reports to `stage` as the values
// are taken; a stop ends the work within a piece and throws Stopped, with
// the values and the generator unfinished.
void MakeSamples(Generator& generator, uint64_t values, unsigned threads, const SampleSteps& steps,
                 const ProgressStage& stage);

}  // namespace glimbo::stats
