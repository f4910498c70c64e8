// A law the axis lists do not have, with a density of another shape than
// Rayleigh's: the exponential density e^(-x / s2) / s2 for x >= 0, 0 below.
// It has no fast form of its own, so its sums take the general leaps; the
// tests hold it to the same rules as the listed laws.
#pragma once

#include <cmath>

#include "stats/distributions/distribution.h"
#include "stats/distributions/rayleigh.h"
#include "stats/extended_math.h"
#include "stats/extended.h"

namespace glimbo::testing {

inline stats::Extended ExponentialTerm(stats::Extended x, stats::LawScale scale) {
  if (x < 0) return 0.0;
  const stats::Extended sigmaSquared = scale.sigmaSquared;
  return stats::ExtendedExp(-x / sigmaSquared) / sigmaSquared;
}

inline stats::Quad ExponentialDensity(stats::Quad x, stats::LawScale scale, const stats::QuadMath& math) {
  const stats::Quad s2 = scale.sigmaSquared;
  return x < 0 ? 0 : math.exp(-x / s2) / s2;
}

// Monotone on either side of 0, +0 below it, of 1 / s2's sign above it.
inline stats::DensityTurns ExponentialTurns(stats::LawScale) { return {1, {0.0}}; }

inline double ExponentialBelow(double x, stats::LawScale scale) {
  return x <= 0 ? 0.0 : -std::expm1(-x / static_cast<double>(scale.sigmaSquared));
}

inline double ExponentialQuantile(double p, stats::LawScale scale) {
  return -static_cast<double>(scale.sigmaSquared) * std::log1p(-p);
}

inline constexpr stats::Distribution kExponentialLaw = {
    .listIndex = 2,
    .listItem = "Показательное",
    .name = "test-exponential-of-s2",  // no listed law's name (an exponential law may be listed)
    .prose = "exponential",
    .proseRu = "показательных",
    .value = stats::RayleighValue,  // the samples do not matter to the sums
    .theoryTerm = ExponentialTerm,
    .theoryLevel = 0.0f,
    .fastTheory = stats::FastTheory::None,
    .density = ExponentialDensity,
    .densityTurns = ExponentialTurns,
    // -x / s2 and its product with log2 e: 2 |a| 2^-64 < 2^-49.4 for |a| up
    // to 11400; F2XM1, the scaling and / s2 a few 2^-64 more.
    .termError = 0x1p-47,
    .empiricalDivisor = 1.0,
    .probabilityBelow = ExponentialBelow,
    .quantile = ExponentialQuantile,
};

}  // namespace glimbo::testing
