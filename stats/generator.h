// The multiplicative fractional-part generator and the distribution
// transform, in 80-bit extended arithmetic.
#pragma once

#include <cmath>
#include <cstdint>

#include "extended_math.h"
#include "panel_fields.h"

namespace glimbo::stats {

// frac(x * multiplier): one extended multiplication rounded to nearest, then
// the exact subtraction of its whole part (toward zero); the sign of the
// product is kept, so a negative product gives a value in (-1, 0].
// Inline, with the transform below: both run once per generated value.
inline long double NextRandom(long double x, long double multiplier) {
  long double p = x * multiplier;
  return p - std::trunc(p);  // exact: |p| >= 2^63 is already whole
}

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
inline float AxisValue(long double state, int index, int32_t sigma) {
  if (index != kRayleighIndex) return static_cast<float>(state);
  long double value = ExtendedLn(state);
  value = value * -2.0L;
  value = std::sqrt(value);
  value = value * static_cast<long double>(sigma);
  return static_cast<float>(value);
}

}  // namespace glimbo::stats
