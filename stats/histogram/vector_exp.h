// Four doubles side by side (GCC's vector extensions: one AVX register where
// the processor has it, two SSE2 registers otherwise, the same results
// either way), and an exponential over them.
//
// VectorExp(a) for |a| <= kVectorExpLimit: a = n ln 2 + r with n the whole
// number nearest a log2 e and |r| <= ln 2 / 2 (+ a rounding); e^r by its
// Taylor series to r^11, Horner's rule; times 2^n built in the exponent bits.
// Error, relative to e^a:
//   - the series' remainder: r^12/12! e^|r| / e^r <= 0.3466^12/12! * 2
//     < 1.4e-14 < 2^-46;
//   - r: ln 2 is split into a high part with 21 trailing zero bits (so n times
//     it is exact for |n| < 2^21) and a low part; r is off by at most two
//     roundings, 2^-53 |r| + 2^-53 |n ln2lo|, below 2^-53;
//   - Horner's 22 roundings on terms of e^r in [0.70, 1.42]: below 2^-48;
//   - 2^n is exact, and n stays within [-1010, 1010], where 2^n and the
//     product are normal.
// So |VectorExp(a) / e^a - 1| < kVectorExpBound = 2^-45, a fact the tests
// check against the x87 exponential; the theory terms need far less.
#pragma once

#include <cstdint>

namespace glimbo::stats {

typedef double Double4 __attribute__((vector_size(32)));
typedef int64_t Int4 __attribute__((vector_size(32)));
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4x32 __attribute__((vector_size(16)));

inline constexpr double kVectorExpLimit = 700.0;
inline constexpr double kVectorExpBound = 0x1p-45;

#define GLIMBO_VECTOR_INLINE inline __attribute__((always_inline))

GLIMBO_VECTOR_INLINE Double4 Broadcast(double v) { return Double4{v, v, v, v}; }

GLIMBO_VECTOR_INLINE Double4 Abs(Double4 v) {
  return (Double4)((Int4)v & Int4{INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX});
}


GLIMBO_VECTOR_INLINE Double4 VectorExp(Double4 a) {
  constexpr double kLog2e = 0x1.71547652b82fep0;
  constexpr double kLn2Hi = 0x1.62e42feep-1;           // 6.93147180369123816490e-01
  constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;     // 1.90821492927058770002e-10
  constexpr double kShift = 0x1.8p52;                  // adding it rounds to a whole number
  const Double4 shifted = a * kLog2e + kShift;
  const Double4 n = shifted - kShift;
  const Double4 r = (a - n * kLn2Hi) - n * kLn2Lo;
  // Written out: a loop over the coefficients would be kept as one.
  Double4 p = r * (1.0 / 39916800) + 1.0 / 3628800;
  p = p * r + 1.0 / 362880;
  p = p * r + 1.0 / 40320;
  p = p * r + 1.0 / 5040;
  p = p * r + 1.0 / 720;
  p = p * r + 1.0 / 120;
  p = p * r + 1.0 / 24;
  p = p * r + 1.0 / 6;
  p = p * r + 0.5;
  p = p * r + 1.0;
  p = p * r + 1.0;
  // The low bits of `shifted` hold n; move n + 1023 into the exponent field.
  const Int4 whole = (Int4)shifted - (Int4)Broadcast(kShift);
  const Double4 power = (Double4)((whole + 1023) << 52);
  return p * power;
}

}  // namespace glimbo::stats
