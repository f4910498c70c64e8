// The fast form of the histogram's bin passes: the counting of count.h and
// the theory sums of theory_sums.h, bit for bit the plain passes' cells.
#pragma once

#include "stats/histogram/axis.h"
#include "stats/histogram/theory_sums.h"

namespace glimbo::stats {

// Both axes' cells, the theory sums on up to `threads` threads.
void FastBinPasses(const HistogramAxis& x, const HistogramAxis& z, unsigned threads,
                   VectorUnit unit = BestVectorUnit());

// The threads the program uses: the machine's cores, 1 to 8.
unsigned DefaultBinThreads();

}  // namespace glimbo::stats
