/*
 * Plugs the fast bin passes into the shared analysis, which calls them once, between sampling and
 * normalising.
 */
#include "stats/histogram/histogram.h"

#include "stats/histogram/analysis.h"
#include "stats/histogram/fast_passes.h"

namespace glimbo::stats {

void ComputeHistogram(PanelFields& panel, SampleStore& store, Progress* progress) {
  RunHistogramAnalysis(
      panel, store,
      [](const HistogramAxis& x, const HistogramAxis& z, const ProgressStage& stage) {
        // The thread count is taken only here, after sampling has finished.
        FastBinPasses(x, z, DefaultBinThreads(), BestVectorUnit(), stage);
      },
      progress);
}

}  // namespace glimbo::stats
