// The logarithm and the power of two that the engine takes from the x87
// unit's FYL2X and F2XM1, for the software extended real: the same
// definitions, but rounded to nearest from a result within a relative
// 2^-105 (the x87 unit's own last bits are not correctly rounded, and
// differ between processor makers).
#pragma once

#include "stats/soft_extended.h"

namespace glimbo::stats {

// FYL2X with ST(1) = ln 2 rounded to extended (FLDLN2): kLn2 * log2(x).
// +0 at 1, -inf at +-0, +inf at +inf, the real indefinite below 0.
SoftExtended SoftLn(SoftExtended x);

// F2XM1: 2^f - 1, for |f| <= 1 (the engine's f lie within 1/2).
SoftExtended SoftExp2Minus1(SoftExtended f);

// FSCALE: a * 2^trunc(b), NaNs as an addition of the two gives them.
SoftExtended SoftScaleBy(SoftExtended a, SoftExtended b);

// The same two before their last rounding, as IEEE binary128 bit patterns,
// for the tests that measure how close they come.
unsigned __int128 SoftLnWide(SoftExtended x);
unsigned __int128 SoftExp2Minus1Wide(SoftExtended f);

}  // namespace glimbo::stats
