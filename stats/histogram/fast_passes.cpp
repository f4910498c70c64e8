/*
 * Counts the axes one after the other, then sums both theories in one threaded call.
 */
#include "stats/histogram/fast_passes.h"

#include <algorithm>
#include <thread>

#include "stats/histogram/count.h"

namespace glimbo::stats {

void FastBinPasses(const HistogramAxis& x, const HistogramAxis& z, unsigned threads,
                   VectorUnit unit) {
  CountBins(x);
  CountBins(z);
  const HistogramAxis axes[] = {x, z};
  TheorySums(axes, threads, unit);
}

unsigned DefaultBinThreads() {
  // An unknown core count, reported as 0, becomes 1.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

}  // namespace glimbo::stats
