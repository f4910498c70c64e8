/*
 * Runs the analysis driver shared with the plain form, handing it the fast bin passes as a
 * callback.
 */
#include "stats/histogram/histogram.h"

#include "stats/histogram/analysis.h"
#include "stats/histogram/fast_passes.h"

namespace glimbo::stats {

void ComputeHistogram(PanelFields& panel, SampleStore& store) {
  RunHistogramAnalysis(panel, store, [](const HistogramAxis& x, const HistogramAxis& z) {
    FastBinPasses(x, z, DefaultBinThreads());
  });
}

}  // namespace glimbo::stats
