// An extended real written as a long double literal, in either build: the
// literal itself where long double is the extended real, else its bits
// (x86-64 with the software type) or its binary128 value rounded to 64 bits
// (where long double is binary128; the literals the tests write are not
// halfway between two extended reals, where that second rounding could err).
#pragma once

#include "stats/long_double.h"

namespace glimbo::stats {

inline Extended ExtendedLiteral(long double value) { return FromLongDouble(value); }

}  // namespace glimbo::stats
