// Truncation of an extended real toward zero to a signed 64-bit integer, as
// the x87 unit does it: a value that does not fit (or is not a number) gives
// the "integer indefinite" -2^63.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include "stats/extended.h"

namespace glimbo::stats {

inline int64_t TruncToInt64(Extended value) {
  constexpr Extended kLimit = 9223372036854775808.0;  // 2^63
  if (!(value > -kLimit - 1.0 && value < kLimit)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(Trunc(value));
}

// N - 1 in wrapping 64-bit integer arithmetic, then as a 64-bit real.
inline double CountMinusOne(int64_t count) {
  return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(count) - 1u));
}

// A store length taken modulo 2^32 and read as a signed 32-bit number.
inline int32_t AsSignedLength(uint32_t length) { return static_cast<int32_t>(length); }

}  // namespace glimbo::stats
