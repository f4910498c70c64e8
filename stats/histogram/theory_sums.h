// The theory cells of the fast bin passes, every axis's bins shared among
// threads, each cell bit for bit what ReferenceBinPass (reference.h) leaves.
#pragma once

#include <span>

#include "stats/histogram/axis.h"

namespace glimbo::stats {

// The vector unit that runs the theory sums: SSE2, which every x86-64 has,
// or AVX2 where the processor has it. Both give the same cells.
enum class VectorUnit { Baseline, Avx2 };

// The widest unit this processor runs.
VectorUnit BestVectorUnit();

// axis.theory[i] := the theory cell of bin i (its distribution's terms summed,
// or its level; 0 when the axis has no pair), for every bin of every axis, on
// up to `threads` threads.
void TheorySums(std::span<const HistogramAxis> axes, unsigned threads,
                VectorUnit unit = BestVectorUnit());

}  // namespace glimbo::stats
