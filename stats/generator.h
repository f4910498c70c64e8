// The multiplicative fractional-part generator and the distribution
// transform, in 80-bit extended arithmetic.
#pragma once

#include <cstdint>

#include "panel_fields.h"

namespace glimbo::stats {

// frac(x * multiplier): one extended multiplication rounded to nearest, then
// the exact subtraction of its whole part (toward zero); the sign of the
// product is kept, so a negative product gives a value in (-1, 0].
long double NextRandom(long double x, long double multiplier);

// The generator as a computation uses it: seeded from Edit2 with the
// multiplier of Edit1 (both converted here, seed first), the seed itself
// never used as a value.
class Generator {
public:
  explicit Generator(const PanelFields& panel);
  long double Next() { return state_ = NextRandom(state_, multiplier_); }
  long double State() const { return state_; }

private:
  long double multiplier_ = 0;
  long double state_ = 0;
};

// List index 1 gives the Rayleigh value sigma * sqrt(-2 ln state) at extended
// precision; any other index gives the state. Rounded once to 32 bits.
float AxisValue(long double state, int index, int32_t sigma);

}  // namespace glimbo::stats
