// The theory cells of the fast bin passes, every axis's bins shared among
// threads, each cell bit for bit what ReferenceBinPass (reference.h) leaves.
#pragma once

#include <span>

#include "stats/histogram/axis.h"
#include "stats/progress.h"

namespace glimbo::stats {

// The vector unit that runs the theory sums: SSE2, which every x86-64 has,
// AVX2 or AVX-512 (F, VL, DQ, BW) where the processor has them; on other
// processors their own vectors alone (Baseline). All give the same cells.
enum class VectorUnit { Baseline, Avx2, Avx512 };

// The widest unit this processor runs.
VectorUnit BestVectorUnit();

// "sse2" (or "baseline" off x86), "avx2" or "avx512".
const char* VectorUnitName(VectorUnit unit);

// axis.theory[i] := the theory cell of bin i (its distribution's terms summed,
// or its level; 0 when the axis has no pair), for every bin of every axis, on
// up to `threads` threads; a distribution without a fast form of its sums
// has its bins shared among the threads as well. Checks in with `stage`:
// a stop leaves the cells unfinished and throws Stopped once every thread
// has returned.
void TheorySums(std::span<const HistogramAxis> axes, unsigned threads,
                VectorUnit unit = BestVectorUnit(), const ProgressStage& stage = ProgressStage());

}  // namespace glimbo::stats
