// Natural logarithm and exponential on extended reals, computed with the
// x87 instructions the exercise's reference arithmetic uses, so that every
// last bit matches: ln x = ln 2 * log2 x (FYL2X), and e^x through 2^x split
// into whole and fractional parts (F2XM1, FSCALE). The exponential thus
// loses the low bits of x * log2 e for large arguments, as the reference does.
// Both are inline: a call would pass the 80-bit operands through memory,
// which costs the sample loops more than the instructions themselves.
// The software build computes the same sequence with its own FYL2X and
// F2XM1 (soft_extended_math.h), correctly rounded where the x87 unit's last
// bit is its maker's.
#pragma once

#include "stats/extended.h"
#include "stats/soft_extended_math.h"

namespace glimbo::stats {

#if GLIMBO_SOFT_EXTENDED

inline constexpr Extended kExtendedLn2 = ExtendedFromBits(0x3FFE, 0xB17217F7D1CF79ACull);
inline constexpr Extended kExtendedLog2e = ExtendedFromBits(0x3FFF, 0xB8AA3B295C17F0BCull);

inline Extended ExtendedLn(Extended x) { return SoftLn(x); }

inline Extended ExtendedExp(Extended x) {
  const Extended y = x * kExtendedLog2e;
  const Extended whole = SoftRoundToInteger(y);
  return SoftScaleBy(SoftExp2Minus1(y - whole) + 1, whole);
}

#else

// ln 2 and log2 e rounded to extended precision, the values FLDLN2 and
// FLDL2E load when rounding to nearest (checked by test).
inline constexpr Extended kExtendedLn2 = 0xb.17217f7d1cf79acp-4L;
inline constexpr Extended kExtendedLog2e = 0xb.8aa3b295c17f0bcp-3L;

// Each asm works on operands the compiler has placed on the x87 stack and
// pushes nothing of its own, so it stays correct wherever it is inlined
// (a push into a full stack would give NaN).
inline long double ExtendedLn(long double x) {
  long double result;
  // ST(0) = x, ST(1) = ln 2; FYL2X leaves ST(1) * log2(ST(0)) and pops.
  __asm__("fyl2x" : "=t"(result) : "0"(x), "u"(kExtendedLn2) : "st(1)");
  return result;
}

inline long double ExtendedExp(long double x) {
  // e^x = 2^(x log2 e); 2^y = 2^frac(y) * 2^int(y), frac in [-1, 1] for F2XM1.
  const long double y = x * kExtendedLog2e;
  long double whole, fractionPower, result;
  __asm__("frndint" : "=t"(whole) : "0"(y));
  __asm__("f2xm1" : "=t"(fractionPower) : "0"(y - whole));
  __asm__("fscale" : "=t"(result) : "0"(fractionPower + 1.0L), "u"(whole));
  return result;
}

#endif

}  // namespace glimbo::stats
