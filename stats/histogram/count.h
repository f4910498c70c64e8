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

// The same count in pieces that any thread may make: the members of each
// bin among the values j = begin, begin + 2, ... below end (begin of the
// axis's parity) added to counts[0 .. bins - 1]; then the cells from the
// whole counts, the very cells CountBins leaves (its float count stops at
// 2^24, where adding one no longer changes it).
void CountRange(const HistogramAxis& axis, uint32_t begin, uint32_t end, uint32_t* counts);
void CellsFromCounts(const HistogramAxis& axis, const uint32_t* counts);

}  // namespace glimbo::stats
