// The generator's states as 32-bit words, the form test batteries read:
// floor(x * 2^32) of each state, least significant byte first.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "stats/extended.h"
#include "stats/generator.h"

namespace glimbo::stats {

// floor(x * 2^32) for a state in [0, 1); a negative state, in (-1, 0], wraps
// modulo 2^32. All in the x87 registers at the default rounding (to
// nearest): v = x * 2^32 is exact; adding and taking away 1.5 * 2^63 rounds
// it to the nearest whole number (the sum lies in [2^63, 2^64), where the
// 64-bit significand has no fraction); one step down where that rounded
// up gives the floor. The result is whole, so the store as an integer
// (fistp) rounds nothing: neither this nor a floor needs the two switches of
// the rounding mode that a C conversion costs on every word.
inline uint32_t StateWord(Extended x) {
  constexpr Extended kRounder = 0x1.8p63;
  const Extended v = x * 0x1p32;
  const Extended whole = (v + kRounder) - kRounder;
  const bool roundedUp = whole > v;  // half the time: no branch
#if GLIMBO_SOFT_EXTENDED
  const int64_t word = static_cast<int64_t>(whole);  // whole: the truncation is exact
#else
  int64_t word;
  __asm__("fistpll %0" : "=m"(word) : "t"(whole) : "st");
#endif
  return static_cast<uint32_t>(word - roundedUp);
}

// Steps the generator `words` times from `state`, writing each new state's
// word at `out` (4 bytes each); `state` is left at the last one. A function
// of its own, so that its loop keeps every value in the x87 registers
// whatever the caller holds.
void FillStateWords(Extended& state, Extended multiplier, unsigned char* out, std::size_t words);

}  // namespace glimbo::stats
