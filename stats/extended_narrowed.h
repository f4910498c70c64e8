// Extended operations on double and float operands whose result is narrowed
// at once, as the moments and the rescale take them, found in double
// arithmetic where that is sure to give the same bits: the software build
// then skips most of its extended operations in the sample loops. The x87
// build computes them as written.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "stats/extended.h"

namespace glimbo::stats {

// double(Extended(a) + b) for doubles a and b.
//
// In double, s = a + b and its exact error e (Knuth's two-sum), so the sum
// is x = s + e and s = RN53(x). Narrowing the extended sum RN64(x) gives s
// too unless RN64(x) falls on a point halfway between s and a neighbour,
// h = ulp(s) / 2 away from s (h / 2 on the side of a power of two's smaller
// neighbours). While |e| stays below (1 - 2^-8) of that distance, x is more
// than 2^-8 h from the halfway point, farther than the 2^-11 h that RN64
// moves it, and the result is s. Otherwise (about one sum in 2^9 of those
// with a rounded double), or for sums that are zero, denormal, near
// overflow or not finite, the extended sum itself, out of line so that the
// shortcut stays small enough to be inlined into the sample loops.
[[gnu::noinline]] inline double ExtendedSumAnyCase(double a, double b) {
  return static_cast<double>(static_cast<Extended>(a) + b);
}

[[gnu::always_inline]] inline double ExtendedSum(double a, double b) {
#if !GLIMBO_SOFT_EXTENDED
  return static_cast<double>(static_cast<Extended>(a) + b);
#else
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  if (e == 0 && s != 0) return s;
  const uint64_t bits = std::bit_cast<uint64_t>(s);
  const int biased = static_cast<int>(bits >> 52) & 0x7FF;
  if (biased > 54 && biased < 0x7FD && e == e) {
    const bool power = (bits & ((uint64_t{1} << 52) - 1)) == 0;
    // h = 2^(exponent of s - 53), halved toward a power of two's smaller side.
    double h = std::bit_cast<double>(static_cast<uint64_t>(biased - 53) << 52);
    if (power && std::signbit(e) != std::signbit(s)) h *= 0.5;
    if (std::fabs(e) < h * (1 - 0x1p-8)) return s;
  }
  return ExtendedSumAnyCase(a, b);
#endif
}

// float(Extended(v) / scale); for one scale and many values,
// ExtendedQuotientBy(scale) once, called with each. The double quotient q
// (of scale rounded to double) is within 2^-52 of the exact one and the
// extended quotient within 2^-64, so both lie within
// q (1 -+ 2^-50) (its two ends rounded once more, well inside that); where
// both ends narrow to one float, so does the extended quotient. Otherwise,
// or where q is zero, denormal or not finite, the extended quotient itself.
[[gnu::noinline]] inline float ExtendedQuotientAnyCase(float v, Extended scale) {
  return static_cast<float>(v / scale);
}

class ExtendedQuotientBy {
public:
  explicit ExtendedQuotientBy(Extended scale)
      : scale_(scale)
#if GLIMBO_SOFT_EXTENDED
        , rounded_(static_cast<double>(scale))
#endif
  {
  }

  [[gnu::always_inline]] float operator()(float v) const {
#if !GLIMBO_SOFT_EXTENDED
    return static_cast<float>(v / scale_);
#else
    const double q = static_cast<double>(v) / rounded_;
    if (std::fabs(q) >= 0x1p-1000 && std::fabs(q) <= 0x1p1000) {
      const float low = static_cast<float>(q * (1 - 0x1p-50)), high = static_cast<float>(q * (1 + 0x1p-50));
      if (low == high) return low;
    }
    return ExtendedQuotientAnyCase(v, scale_);
#endif
  }

private:
  Extended scale_;
#if GLIMBO_SOFT_EXTENDED
  double rounded_;
#endif
};

[[gnu::always_inline]] inline float ExtendedQuotient(float v, Extended scale) { return ExtendedQuotientBy(scale)(v); }

// The test Extended(a) * b > v for doubles a, b and floats v, decided in
// double where that is sure, as the histogram's bin edges are compared with
// every value.
//
// d = a b rounded to double is within 2^-53 |d| of the exact product p when
// d is normal, and the extended product q = RN64(p) within 2^-64 |p| of p,
// so |q - d| < 2^-52 |d|. The bracket d -+ 2^-50 |d|, each end rounded once
// (by at most 2^-53 of itself), lies outside that on both sides: a v below
// its lower end is below q, a v at or above its upper end is at or above q.
// (d is kept far from both ends of double's range, so that every step
// stays normal.) A zero product of a zero operand is exact (d = q = +-0).
// Any other d (tiny, huge, not finite) has no bracket (NaN ends, which
// every comparison fails) and takes the extended product itself, as does a
// v inside the bracket (a value next to the edge, or a NaN).
class ExtendedProductAbove {
public:
  ExtendedProductAbove(double a, double b)
#if GLIMBO_SOFT_EXTENDED
      : a_(a), b_(b) {
    const double d = a * b, size = std::fabs(d);
    if (size >= 0x1p-900 && size <= 0x1p900) {
      below_ = d - size * 0x1p-50;
      above_ = d + size * 0x1p-50;
    } else if (d == 0 && (a == 0 || b == 0)) {
      below_ = above_ = d;
    }
  }
#else
      : product_(static_cast<Extended>(a) * b) {
  }
#endif

  bool operator()(float v) const {
#if GLIMBO_SOFT_EXTENDED
    if (v < below_) return true;
    if (v >= above_) return false;
    return ProductAboveAnyCase(a_, b_, v);
#else
    return product_ > v;
#endif
  }

private:
#if GLIMBO_SOFT_EXTENDED
  [[gnu::noinline]] static bool ProductAboveAnyCase(double a, double b, float v) {
    return static_cast<Extended>(a) * b > v;
  }

  double a_, b_;
  double below_ = NAN, above_ = NAN;
#else
  Extended product_;
#endif
};

}  // namespace glimbo::stats
