// This system's long double and the engine's extended real, both ways. On
// x86 long double is the extended real's own format: the same ten bytes.
// Elsewhere (arm64 Linux, WebAssembly) it is IEEE's binary128, which holds
// every extended real exactly; from it a value is rounded to nearest.
#pragma once

#include <cstdint>
#include <cstring>

#include "stats/extended.h"
#include "stats/quad.h"

namespace glimbo::stats {

#if __LDBL_MANT_DIG__ == 64
// The x87 unit's ten bytes: significand, then sign and exponent.
inline SoftExtended SoftFromLongDouble(long double value) {
  uint64_t significand;
  uint16_t signExponent;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return SoftExtended::FromBits(signExponent, significand);
}

inline long double LongDoubleFromSoft(SoftExtended x) {
  long double value = 0;
  const uint64_t significand = x.Significand();
  const uint16_t signExponent = x.SignExponent();
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signExponent, 2);
  return value;
}
#endif

inline Extended FromLongDouble(long double value) {
#if !GLIMBO_SOFT_EXTENDED
  return value;
#elif __LDBL_MANT_DIG__ == 64
  return SoftFromLongDouble(value);
#else
  static_assert(__LDBL_MANT_DIG__ == 113, "long double is the extended real or binary128");
  return FromQuad(value);
#endif
}

// Exactly the same value (for printf's %Le).
inline long double AsLongDouble(Extended x) {
#if !GLIMBO_SOFT_EXTENDED
  return x;
#elif __LDBL_MANT_DIG__ == 64
  return LongDoubleFromSoft(x);
#else
  return ToQuad(x);
#endif
}

}  // namespace glimbo::stats
