// The Rayleigh distribution with scale sigma.
//
//   value      v = sigma * sqrt(-2 ln state), every step at extended precision
//   theory     the density at the bin's points, summed:
//              exp((-x^2 / s2) / 2) * (x / s2), s2 = sigma^2 wrapped to 32 bits
//              (the scale's sigmaSquared); F and F^-1 take sigma itself
//   shape      s2 > 0: falls to its least value at -sqrt(s2), rises through 0
//              to its peak at sqrt(s2) and falls after it; s2 < 0: falls
//              everywhere; one sign on either side of 0
//   empirical  left as it is after its normalisation
//   P(v < x)   = 1 - exp(-x^2 / (2 sigma^2)) for x >= 0 (sigma > 0)
//   F^-1(p)    = sigma * sqrt(-2 ln(1 - p)) (sigma > 0)
//
// A zero state gives +inf (sigma > 0), -inf (sigma < 0) or NaN (sigma = 0);
// a negative state gives NaN; a negative sigma gives negative values.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "stats/distributions/distribution.h"
#include "stats/extended_math.h"
#include "stats/extended.h"

namespace glimbo::stats {

inline constexpr int kRayleighIndex = 1;

// The value the exact sequence below narrows to, found in double where that
// is sure, so that the software build need not take its logarithm (about a
// microsecond) for every value. For a state s in [2^-1000, 1 - 2^-8]:
//   - double(s) is s (1 + e), |e| <= 2^-53, so log(double(s)) is off from
//     ln s by at most 2^-53 absolute, 2^-45 relative as |ln s| >= 2^-8;
//   - the C library's log is within 1 ulp (the ARM-derived log of glibc and
//     of musl is documented within 0.52 ulp; a test checks it here): 2^-52;
//   - the root halves the relative error and adds 2^-53, the product with
//     sigma (exact in double) another 2^-53;
// so v is within 2^-45.9 of V = sigma sqrt(-2 kLn2 log2 s), the extended
// sequence within 2^-62 of V (four roundings to 64 bits, each halved or
// not by the root), and both within 2^-45 of v. When v (1 - 2^-44) and
// v (1 + 2^-44) (each rounded once more, well inside the margin) narrow to
// the same float, so does the extended sequence, rounding being monotone.
// Otherwise, about one value in 2^19, false.
// The software build takes the states in (1 - 2^-8, 1) too (one in 256),
// as log1p(double(s - 1)): s - 1 = t is exact (the operands are within a
// factor of two), double(t) is t (1 + e), |e| <= 2^-53, which moves ln(1 + t)
// by at most 2^-53 |t| / (1 - 2^-8), under 2^-52.9 of |ln(1 + t)| >= |t|;
// with log1p's 1 ulp (checked by the same test) v is within 2^-51 of its
// V, and the rest holds as above.
// The states the x87 build's shortcut takes, and the margin of its test.
inline constexpr double kRayleighSureLowest = 0x1p-1000;
inline constexpr double kRayleighSureHighest = 1 - 0x1p-8;
inline constexpr double kRayleighSureMargin = 0x1p-44;

// The software build reads both ranges and both doubles off the state's
// bits, without its general comparisons and conversions: a positive normal
// state s = sig 2^(e - 63) (sig's leading bit set) is at least 2^-1000
// exactly when e >= -1000, at most 1 - 2^-8 when e < -1 or sig <= 2^64 - 2^56
// (e = -1), and below 1 when e < 0. double(s) is double(sig), rounded to
// nearest once, times 2^-64 and 2^(e + 1), both exact (the result stays
// normal); s - 1 = -(2^64 - sig) 2^-64, whose integer is below 2^56, so
// double(s - 1) is its rounding, likewise scaled.
[[gnu::always_inline]] inline bool SureRayleighValue(Extended state, int32_t sigma, float& value) {
  double ln;
#if GLIMBO_SOFT_EXTENDED
  static_assert(kRayleighSureLowest == 0x1p-1000 && kRayleighSureHighest == 1 - 0x1p-8,
                "the bit tests below spell the range");
  constexpr int kBias = SoftExtended::kBias;
  constexpr uint64_t kBelowOneMinus = ~uint64_t{0} << 56;  // (1 - 2^-8) 2^64
  const int biased = state.SignExponent();  // a negative state's sign bit puts it above every range
  const uint64_t sig = state.Significand();
  if (biased < kBias - 1000 || biased > kBias - 1 || (sig >> 63) == 0) return false;
  if (biased < kBias - 1 || sig <= kBelowOneMinus) {
    const double scale = std::bit_cast<double>(static_cast<uint64_t>(biased - kBias + 1 + 1023) << 52);
    ln = std::log(static_cast<double>(sig) * 0x1p-64 * scale);
  } else {
    ln = std::log1p(-static_cast<double>(uint64_t{0} - sig) * 0x1p-64);
  }
#else
  if (state >= Extended(kRayleighSureLowest) && state <= Extended(kRayleighSureHighest)) {
    ln = std::log(static_cast<double>(state));
  } else {
    return false;
  }
#endif
  const double v = std::sqrt(-2 * ln) * sigma;
  const float low = static_cast<float>(v * (1 - kRayleighSureMargin));
  const float high = static_cast<float>(v * (1 + kRayleighSureMargin));
  value = low;
  return low == high;
}

// The value by the extended sequence itself: out of line, so that the
// shortcut's loops stay small.
[[gnu::noinline]] inline float ExtendedRayleighValue(Extended state, LawScale scale) {
  Extended value = ExtendedLn(state);
  value = value * -2.0;
  value = Sqrt(value);
  value = value * static_cast<Extended>(scale.sigma);
  return static_cast<float>(value);
}

// Always inlined into the sample loops (see AxisValue).
[[gnu::always_inline]] inline float RayleighValue(Extended state, LawScale scale) {
  float sure;
  return SureRayleighValue(state, scale.sigma, sure) ? sure : ExtendedRayleighValue(state, scale);
}

// The Rayleigh density at x, exp((-x^2 / s2) / 2) * (x / s2); the fast
// sums call it with s2 converted once.
inline Extended RayleighTerm(Extended x, Extended sigmaSquared) {
  return ExtendedExp(-(x * x) / sigmaSquared / 2) * (x / sigmaSquared);
}

inline Extended RayleighScaleTerm(Extended x, LawScale scale) {
  return RayleighTerm(x, static_cast<Extended>(scale.sigmaSquared));
}

// The same density in the tests' 113-bit arithmetic.
inline Quad RayleighDensity(Quad x, LawScale scale, const QuadMath& math) {
  const Quad s2 = scale.sigmaSquared;
  return math.exp(-(x * x) / s2 / 2) * (x / s2);
}

// Turning points: f'(x) = e^(-x^2 / (2 s2)) (1 - x^2 / s2) / s2 vanishes at
// +-sqrt(s2) only, and f changes sign at 0. Every term is a product with
// x / s2, so its sign bit is that of x / s2 on either side of 0, zeros
// included (the exponential is never negative). For s2 = 0 no term is a
// number.
inline DensityTurns RayleighTurns(LawScale scale) {
  const Extended sigmaSquared = scale.sigmaSquared;
  if (!(sigmaSquared > 0)) return {1, {0.0}};
  const Extended peak = Sqrt(sigmaSquared);
  return {3, {-peak, 0.0, peak}};
}

// The term's error: the argument (-x^2 / s2) / 2 takes three extended
// roundings, 3 |a| 2^-64 absolute, and its product with log2 e one more,
// |a| log2 e 2^-64; for |a| up to 11400, where the exponential stays normal
// or is zero, that is below 2^-47.8 relative; F2XM1, the scaling and x / s2
// add a few 2^-64. Below the normals the floor covers the lost bits.
inline constexpr double kRayleighTermError = 0x1p-46;

inline double RayleighBelow(double x, LawScale scale) {
  const double s = static_cast<double>(scale.sigma);
  return x <= 0 ? 0.0 : -std::expm1(-(x * x) / (2 * s * s));
}

// A sigma of zero gives no values and a negative one mirrored values, which
// the fit does not judge: NaN.
inline double RayleighQuantile(double p, LawScale scale) {
  if (scale.sigma <= 0) return std::nan("");
  return static_cast<double>(scale.sigma) * std::sqrt(-2 * std::log1p(-p));
}

inline constexpr Distribution kRayleigh = {
    .listIndex = kRayleighIndex,
    .listItem = "Релея",
    .name = "rayleigh",
    .prose = "Rayleigh",
    .proseRu = "релеевских",
    .value = RayleighValue,
    .theoryTerm = RayleighScaleTerm,
    .theoryLevel = 0.0f,
    .fastTheory = FastTheory::RayleighDensity,
    .density = RayleighDensity,
    .densityTurns = RayleighTurns,
    .termError = kRayleighTermError,
    .empiricalDivisor = 1.0,
    .probabilityBelow = RayleighBelow,
    .quantile = RayleighQuantile,
};

}  // namespace glimbo::stats
