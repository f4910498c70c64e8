// Many Rayleigh values at once: the same floats as RayleighValue gives one
// by one (distributions/rayleigh.h), with the shortcut's logarithms taken
// eight or four at a time where the processor has the vectors for it.
#pragma once

#include <cstdint>

#include "stats/extended.h"
#include "stats/histogram/theory_sums.h"

namespace glimbo::stats {

// cells[k * stride] := RayleighValue(states[k * stride], ScaleOf(sigma)) for
// k < count, on `unit`'s vectors (one value at a time where the build or the
// processor has none for it).
void RayleighValues(const Extended* states, uint32_t count, uint32_t stride, int32_t sigma, float* cells,
                    VectorUnit unit = BestVectorUnit());

// Whether RayleighValues takes its logarithms on `unit`'s vectors in this
// build, and those logarithms of doubles[0 ... count - 1] (for the tests;
// count a multiple of 8).
bool RayleighValuesVectorised(VectorUnit unit);
void VectorLogs(const double* doubles, uint32_t count, double* logs, VectorUnit unit);

}  // namespace glimbo::stats
