// The fast form of the histogram's bin passes: one counting pass over the
// pairs instead of one per bin, and the theory sums shared among threads with
// a cheaper exponential where it provably gives the same cell. Every cell is
// bit for bit what ReferenceBinPass (histogram_reference.h) leaves.
#pragma once

#include <span>

#include "histogram_axis.h"

namespace glimbo::stats {

// axis.hist[i] := (members of bin i) / pairs, for every bin.
void CountBins(const HistogramAxis& axis);

// The vector unit that runs the theory sums: SSE2, which every x86-64 has,
// or AVX2 where the processor has it. Both give the same cells.
enum class VectorUnit { Baseline, Avx2 };

// The widest unit this processor runs.
VectorUnit BestVectorUnit();

// axis.theory[i] := the theory sum of bin i (0.5 on a uniform axis, 0 when the
// axis has no pair), for every bin of every axis, on up to `threads` threads.
void TheorySums(std::span<const HistogramAxis> axes, unsigned threads,
                VectorUnit unit = BestVectorUnit());

// Both of the above for the X and the Z axis.
void FastBinPasses(const HistogramAxis& x, const HistogramAxis& z, unsigned threads,
                   VectorUnit unit = BestVectorUnit());

// The threads the program uses: the machine's cores, 1 to 8.
unsigned DefaultBinThreads();

}  // namespace glimbo::stats
