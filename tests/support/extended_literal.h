// An extended real written as a long double literal, in either build: the
// literal itself where long double is the extended real, else its bits
// (x86-64 with the software type) or its binary128 value rounded to 64 bits
// (where long double is binary128; the literals the tests write are not
// halfway between two extended reals, where that second rounding could err).
#pragma once

#include <cstring>

#include "stats/extended.h"

namespace glimbo::stats {

inline Extended ExtendedLiteral(long double value) {
#if !GLIMBO_SOFT_EXTENDED
  return value;
#elif __LDBL_MANT_DIG__ == 64
  uint64_t significand;
  uint16_t signExponent;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return SoftExtended::FromBits(signExponent, significand);
#else
  unsigned __int128 bits;
  std::memcpy(&bits, &value, 16);
  return SoftExtended::FromBinary128(bits);
#endif
}

// The same value as this system's long double, exactly (for printf's %Le).
inline long double AsLongDouble(Extended x) {
#if !GLIMBO_SOFT_EXTENDED
  return x;
#elif __LDBL_MANT_DIG__ == 64
  long double value = 0;
  const uint64_t significand = x.Significand();
  const uint16_t signExponent = x.SignExponent();
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signExponent, 2);
  return value;
#else
  const unsigned __int128 bits = x.ToBinary128();
  long double value;
  std::memcpy(&value, &bits, 16);
  return value;
#endif
}

}  // namespace glimbo::stats
