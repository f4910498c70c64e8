// The fast form of the histogram's bin passes: the counting of count.h and
// the theory sums of theory_sums.h, bit for bit the plain passes' cells.
#pragma once

#include "stats/histogram/axis.h"
#include "stats/histogram/theory_sums.h"
#include "stats/progress.h"

namespace glimbo::stats {

// Both axes' cells, the theory sums on up to `threads` threads; the passes
// check in with `stage` and throw Stopped when it asks them to stop.
void FastBinPasses(const HistogramAxis& x, const HistogramAxis& z, unsigned threads,
                   VectorUnit unit = BestVectorUnit(), const ProgressStage& stage = ProgressStage());

// The threads the program uses: every one available to the caller
// (workers.h). The count can start only once every sample is made, and
// every processor shortens it.
unsigned DefaultBinThreads();

}  // namespace glimbo::stats
