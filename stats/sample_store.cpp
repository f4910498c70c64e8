/*
 * Frees the arrays and limits how much of them the drawings read.
 */
#include "sample_store.h"

#include <algorithm>

namespace glimbo::stats {

void SampleStore::ReleaseAll() {
  TheoryZ.Release();
  HistZ.Release();
  TheoryX.Release();
  HistX.Release();
  Samples.Release();
}

uint32_t ScatterPointCount(const SampleStore& store) {
  // Rounds up, as a triple starts at each such i: DrawCount 7 gives 0, 3, 6, so 3. Widening first
  // keeps the + 2 from wrapping.
  uint64_t wanted = (uint64_t{store.DrawCount} + 2) / 3;  // i = 0, 3, ... below DrawCount
  uint64_t available = store.Samples.size() / 3;
  return static_cast<uint32_t>(std::min(wanted, available));
}

uint64_t HistogramBinCount(const SampleStore& store) {
  uint64_t bins = uint64_t{store.DrawCount} + 1;
  for (const FloatArray* a : {&store.HistX, &store.HistZ, &store.TheoryX, &store.TheoryZ})
    bins = std::min<uint64_t>(bins, a->size());
  return bins;
}

}  // namespace glimbo::stats
