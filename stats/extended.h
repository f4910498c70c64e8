// The engine's extended real: sign, 15-bit exponent, 64-bit significand, as
// the x87 unit computes with 64-bit precision and rounding to nearest.
// The build chooses it (GLIMBO_EXTENDED in CMakeLists.txt):
//   x87   the processor's own long double, on x86-64 only;
//   soft  SoftExtended (soft_extended.h), the same bits in integer
//         arithmetic, on any processor.
// The functions below are the ones the engine uses beyond the operators,
// named alike for both; Fraction(x) is x - Trunc(x), exact.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "stats/soft_extended.h"

#ifndef GLIMBO_SOFT_EXTENDED
#if defined(__x86_64__) || defined(__i386__)
#define GLIMBO_SOFT_EXTENDED 0
#else
#define GLIMBO_SOFT_EXTENDED 1
#endif
#endif

// For a function of the sample loops that the software build must have
// inlined: WebAssembly's compiler otherwise calls it for every value, with
// its extended operands in memory. The x87 build leaves the choice to its
// compiler, as it always has.
#if GLIMBO_SOFT_EXTENDED
#define GLIMBO_SOFT_INLINE [[gnu::always_inline]]
#else
#define GLIMBO_SOFT_INLINE
#endif

namespace glimbo::stats {

#if GLIMBO_SOFT_EXTENDED

using Extended = SoftExtended;

inline Extended Sqrt(Extended x) { return SoftSqrt(x); }
inline Extended Trunc(Extended x) { return SoftTrunc(x); }
inline Extended Fraction(Extended x) { return SoftFraction(x); }
inline Extended NearbyInt(Extended x) { return SoftRoundToInteger(x); }
inline Extended Ldexp(Extended x, int power) { return SoftScale(x, power); }
inline Extended Fabs(Extended x) { return SoftAbs(x); }
inline bool IsNan(Extended x) { return SoftIsNan(x); }
inline bool IsInf(Extended x) { return SoftIsInf(x); }
inline bool SignBit(Extended x) { return SoftSignBit(x); }
inline bool IsFinite(Extended x) { return SoftIsFinite(x); }
inline Extended Frexp(Extended x, int* exponent) { return SoftFrexp(x, exponent); }
inline Extended NextAfter(Extended x, Extended toward) { return SoftNextAfter(x, toward); }
inline Extended Floor(Extended x) {
  const Extended whole = SoftTrunc(x);
  return whole > x ? whole - 1 : whole;
}
constexpr Extended ExtendedFromBits(uint16_t signExponent, uint64_t significand) {
  return SoftExtended::FromBits(signExponent, significand);
}
inline uint16_t SignExponentOf(Extended x) { return x.SignExponent(); }
inline uint64_t SignificandOf(Extended x) { return x.Significand(); }
// NaN-ignoring minimum and maximum (fmin, fmax).
inline Extended Fmin(Extended a, Extended b) { return IsNan(a) ? b : IsNan(b) ? a : (b < a ? b : a); }
inline Extended Fmax(Extended a, Extended b) { return IsNan(a) ? b : IsNan(b) ? a : (b > a ? b : a); }

#else

static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64, "the x87 build needs the 80-bit long double");
using Extended = long double;

inline Extended Sqrt(Extended x) { return std::sqrt(x); }
inline Extended Trunc(Extended x) { return std::trunc(x); }
inline Extended Fraction(Extended x) { return x - std::trunc(x); }
inline Extended NearbyInt(Extended x) { return std::nearbyint(x); }
inline Extended Ldexp(Extended x, int power) { return std::ldexp(x, power); }
inline Extended Fabs(Extended x) { return std::fabs(x); }
inline bool IsNan(Extended x) { return std::isnan(x); }
inline bool IsInf(Extended x) { return std::isinf(x); }
inline bool SignBit(Extended x) { return std::signbit(x); }
inline bool IsFinite(Extended x) { return std::isfinite(x); }
inline Extended Frexp(Extended x, int* exponent) { return std::frexp(x, exponent); }
inline Extended NextAfter(Extended x, Extended toward) { return std::nextafter(x, toward); }
inline Extended Floor(Extended x) { return std::floor(x); }
inline Extended Fmin(Extended a, Extended b) { return std::fmin(a, b); }
inline Extended Fmax(Extended a, Extended b) { return std::fmax(a, b); }
inline uint16_t SignExponentOf(Extended x) {
  uint16_t se;
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return se;
}
inline uint64_t SignificandOf(Extended x) {
  uint64_t m;
  std::memcpy(&m, &x, 8);
  return m;
}

#endif

}  // namespace glimbo::stats
