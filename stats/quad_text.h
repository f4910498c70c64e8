// The extended real nearest a decimal text where the C library reads texts
// only into binary128 (long double on arm64 and in WebAssembly): rounding
// that 113-bit value once more to 64 bits gives the nearest extended real,
// except where it lies exactly halfway between two of them, where the text
// itself decides (it may lie just above or below, or on the point).
#pragma once

#include <string_view>

#include "stats/soft_extended.h"

namespace glimbo::stats {

// `canonical`: an optional sign, digits with an optional "." and fraction,
// an optional exponent "e" [sign] digits; `nearest`: the binary128 bits of
// the number nearest it (ties to even), as strtold gives them.
SoftExtended NearestFromQuad(unsigned __int128 nearest, std::string_view canonical);

}  // namespace glimbo::stats
