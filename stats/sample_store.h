// What the computations leave for the drawings: the sample buffer, the four
// histogram arrays, the drawing's loop bound and the view-mode flag.
#pragma once

#include <cstdint>

#include "float_array.h"

namespace glimbo::stats {

struct SampleStore {
  FloatArray Samples;
  FloatArray HistX;
  FloatArray TheoryX;
  FloatArray HistZ;
  FloatArray TheoryZ;
  uint32_t DrawCount = 0;  // compared unsigned everywhere
  bool HistogramView = false;

  // Releases the arrays in the order the program ends with.
  void ReleaseAll();
};

// What a computation starts from, as it finds the store of the run before:
// the histogram arrays (small beside the samples) as they are, since a
// failed analysis leaves those it did not reach; the samples fresh, since
// every entry the drawings read is written anew.
SampleStore StartingStore(const SampleStore& earlier, bool histogram);

// The fresh store takes the place of `store`, all but what the computation
// never reached (it failed first). The samples it replaced are returned.
FloatArray PublishStore(SampleStore& fresh, SampleStore& store, bool histogram);

// How many whole (X, Y, Z) triples the point-cloud drawing may read: those
// at i = 0, 3, 6, ... below DrawCount whose three entries exist. A failed
// computation can leave DrawCount out of step with Samples; the drawing
// then shows what is really there.
uint32_t ScatterPointCount(const SampleStore& store);

// How many bins the bar chart may read: DrawCount + 1, but never more than
// the shortest of the four histogram arrays holds.
uint64_t HistogramBinCount(const SampleStore& store);

}  // namespace glimbo::stats
