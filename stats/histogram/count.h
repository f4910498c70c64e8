// The empirical cells of the fast bin passes: one counting pass over the
// pairs instead of one per bin, each cell bit for bit what ReferenceBinPass
// (reference.h) leaves.
#pragma once

#include "stats/histogram/axis.h"
#include "stats/progress.h"

namespace glimbo::stats {

// axis.hist[i] := (members of bin i) / pairs, for every bin; reports to
// `stage` as it goes. A stop leaves the cells unfinished (the caller throws
// Stopped), so that the count may run on any thread.
void CountBins(const HistogramAxis& axis, const ProgressStage& stage = ProgressStage());

}  // namespace glimbo::stats
