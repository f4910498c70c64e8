// One Rayleigh theory term added to its 32-bit cell, bit for bit as
// AddTerm(cell, RayleighTerm(x, s2)) gives it, but mostly in double
// arithmetic, without the x87 exponential that costs several times the rest.
//
// The cell after a term t is f(t) = float(ext(cell + t)), non-decreasing in
// t. ApproximateTerm gives t' = exp(a') * s' from x rounded to double, with
// a' ~ (-x^2 / s2) / 2 and s' ~ x / s2; for |a'| <= 700 it lies within
// 2^-40 |t| of the exact term (the error of a', at most about 700 * 2^-50,
// dominates; the test of ExtendedExp against exp bounds the exponentials').
// DecideCell then brackets the exact sum cell + t, and its extended rounding,
// within sum' -+ m, m = 2^-34 |t'| + 2^-50 |sum'| (sum' = cell + t' in
// double); when both ends narrow to the same 32-bit pattern, so does the
// exact sum. Zeros and NaNs at the ends prove nothing (a sum that is exactly
// zero could take either sign), so they go the exact way, as do close calls.
//
// Exact zero terms need no bracket: an argument below kExpUnderflowsBelow
// makes the x87 exponential +0 exactly, so the term is a zero signed like
// x / s2, and adding a signed zero to a cell that is a number gives the same
// float in any precision. Every other term (x = 0, infinite or undefined
// arguments, large positive ones) is computed exactly.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace glimbo::stats {

// ExtendedExp(a) is +0 for every finite a at or below this; its true
// threshold lies near -16446 ln 2 = -11399.5, where 2^y falls below half the
// smallest extended subnormal (checked by test).
inline constexpr double kExpUnderflowsBelow = -11400.0;
inline constexpr double kFastArgumentLimit = 700.0;  // exp stays normal in double
inline constexpr double kSmallestFastTerm = 0x1p-1000;  // well inside the normal doubles

struct DoubleScale {
  explicit DoubleScale(int32_t sigmaSquared)
      : inverse(1.0 / sigmaSquared), halfInverse(0.5 / sigmaSquared) {}
  double inverse;      // 1 / s2; infinite for s2 = 0, which leaves only exact terms
  double halfInverse;  // 1 / (2 s2)
};

// The term approximated from x (the exact point rounded to double): a
// finite normal number within the bound above, an exact signed zero, or NaN
// when only the exact term will do. A slope or a term outside the normal
// doubles would lose the relative accuracy the bound needs.
inline double ApproximateTerm(double x, const DoubleScale& scale) {
  const double argument = -(x * x) * scale.halfInverse;
  const double slope = x * scale.inverse;
  if (!(std::fabs(slope) >= DBL_MIN && std::fabs(slope) <= DBL_MAX)) return NAN;
  if (std::fabs(argument) <= kFastArgumentLimit) {
    const double term = std::exp(argument) * slope;
    return std::fabs(term) >= kSmallestFastTerm && std::fabs(term) <= DBL_MAX ? term : NAN;
  }
  if (argument < kExpUnderflowsBelow && argument > -HUGE_VAL) return std::copysign(0.0, slope);
  return NAN;
}

inline bool SamePattern(float a, float b) {
  uint32_t pa, pb;
  std::memcpy(&pa, &a, sizeof pa);
  std::memcpy(&pb, &b, sizeof pb);
  return pa == pb;
}

// The cell after the approximated term, when the approximation decides it.
inline bool DecideCell(float cell, double term, float& result) {
  if (term == 0) {
    result = cell + static_cast<float>(term);
    return !std::isnan(cell);
  }
  const double sum = cell + term;
  const double margin = std::fabs(term) * 0x1p-34 + std::fabs(sum) * 0x1p-50;
  const float low = static_cast<float>(sum - margin);
  result = low;
  return SamePattern(low, static_cast<float>(sum + margin)) && low != 0 && !std::isnan(low);
}

}  // namespace glimbo::stats
