#include "stats/histogram/fast_passes.h"

#include <algorithm>

#include "stats/histogram/count.h"
#include "stats/histogram/workers.h"

namespace glimbo::stats {

void FastBinPasses(const HistogramAxis& x, const HistogramAxis& z, unsigned threads,
                   VectorUnit unit, const ProgressStage& stage) {
  CountBins(x, stage.Part(0, 0.25));
  CountBins(z, stage.Part(0.25, 0.5));
  const HistogramAxis axes[] = {x, z};
  TheorySums(axes, threads, unit, stage.Part(0.5, 1));
}

unsigned DefaultBinThreads() {
  return std::clamp(UsableProcessors(), 1u, 8u);
}

}  // namespace glimbo::stats
