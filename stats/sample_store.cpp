/*
 * Carries arrays from one run to the next: StartingStore seeds a working store, and PublishStore
 * moves its contents over the old one. The two counting functions then clamp the draw count to the
 * array sizes.
 */
#include "sample_store.h"

#include <algorithm>
#include <utility>

namespace glimbo::stats {

void SampleStore::ReleaseAll() {
  TheoryZ.Release();
  HistZ.Release();
  TheoryX.Release();
  HistX.Release();
  Samples.Release();
}

SampleStore StartingStore(const SampleStore& earlier, bool histogram) {
  SampleStore fresh;
  fresh.DrawCount = earlier.DrawCount;
  fresh.HistogramView = histogram;
  if (histogram) {
    fresh.HistX = earlier.HistX;
    fresh.TheoryX = earlier.TheoryX;
    fresh.HistZ = earlier.HistZ;
    fresh.TheoryZ = earlier.TheoryZ;
  }
  return fresh;
}

FloatArray PublishStore(SampleStore& fresh, SampleStore& store, bool histogram) {
  FloatArray replaced;
  // Samples with neither storage nor length leave the old ones in place, and the returned array is
  // empty.
  if (fresh.Samples.data() != nullptr || !fresh.Samples.empty()) {
    replaced = std::move(store.Samples);
    store.Samples = std::move(fresh.Samples);
  }
  // Moved unchecked, so StartingStore needs the same flag; otherwise empty arrays would replace
  // the earlier histogram.
  if (histogram) {
    store.HistX = std::move(fresh.HistX);
    store.TheoryX = std::move(fresh.TheoryX);
    store.HistZ = std::move(fresh.HistZ);
    store.TheoryZ = std::move(fresh.TheoryZ);
  }
  store.DrawCount = fresh.DrawCount;
  store.HistogramView = fresh.HistogramView;
  return replaced;
}

uint32_t ScatterPointCount(const SampleStore& store) {
  // Widened before adding, so a count near 2^32 cannot wrap; 7 gives 3 (i = 0, 3, 6).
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
