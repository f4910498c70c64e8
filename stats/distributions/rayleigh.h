// The Rayleigh distribution with scale sigma.
//
//   value      v = sigma * sqrt(-2 ln state), every step at extended precision
//   theory     the density at the bin's points, summed:
//              exp((-x^2 / s2) / 2) * (x / s2), s2 = sigma^2 wrapped to 32 bits
//   empirical  left as it is after its normalisation
//   P(v < x)   = 1 - exp(-x^2 / (2 sigma^2)) for x >= 0 (sigma > 0)
//   F^-1(p)    = sigma * sqrt(-2 ln(1 - p)) (sigma > 0)
//
// A zero state gives +inf (sigma > 0), -inf (sigma < 0) or NaN (sigma = 0);
// a negative state gives NaN; a negative sigma gives negative values.
#pragma once

#include <cmath>

#include "stats/distributions/distribution.h"
#include "stats/extended_math.h"

namespace glimbo::stats {

inline constexpr int kRayleighIndex = 1;

// Always inlined into the sample loops (see AxisValue).
[[gnu::always_inline]] inline float RayleighValue(long double state, int32_t sigma) {
  long double value = ExtendedLn(state);
  value = value * -2.0L;
  value = std::sqrt(value);
  value = value * static_cast<long double>(sigma);
  return static_cast<float>(value);
}

// The Rayleigh density at x, exp((-x^2 / s2) / 2) * (x / s2).
inline long double RayleighTerm(long double x, long double sigmaSquared) {
  return ExtendedExp(-(x * x) / sigmaSquared / 2) * (x / sigmaSquared);
}

inline double RayleighBelow(double x, int32_t sigma) {
  const double s = static_cast<double>(sigma);
  return x <= 0 ? 0.0 : -std::expm1(-(x * x) / (2 * s * s));
}

// A sigma of zero gives no values and a negative one mirrored values, which
// the fit does not judge: NaN.
inline double RayleighQuantile(double p, int32_t sigma) {
  if (sigma <= 0) return std::nan("");
  return static_cast<double>(sigma) * std::sqrt(-2 * std::log1p(-p));
}

inline constexpr Distribution kRayleigh = {
    .listIndex = kRayleighIndex,
    .listItem = "Релея",
    .name = "rayleigh",
    .prose = "Rayleigh",
    .proseRu = "релеевских",
    .value = RayleighValue,
    .theoryTerm = RayleighTerm,
    .theoryLevel = 0.0f,
    .fastTheory = FastTheory::RayleighDensity,
    .empiricalDivisor = 1.0L,
    .probabilityBelow = RayleighBelow,
    .quantile = RayleighQuantile,
};

}  // namespace glimbo::stats
