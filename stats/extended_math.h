// Natural logarithm and exponential on extended reals, computed with the
// x87 instructions the exercise's reference arithmetic uses, so that every
// last bit matches: ln x = ln 2 * log2 x (FYL2X), and e^x through 2^x split
// into whole and fractional parts (F2XM1, FSCALE). The exponential thus
// loses the low bits of x * log2 e for large arguments, as the reference does.
#pragma once

namespace glimbo::stats {

long double ExtendedLn(long double x);
long double ExtendedExp(long double x);

}  // namespace glimbo::stats
