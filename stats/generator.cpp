#include "generator.h"

#include <cmath>

#include "extended_math.h"

namespace glimbo::stats {

long double NextRandom(long double x, long double multiplier) {
  long double p = x * multiplier;
  return p - std::trunc(p);  // exact: |p| >= 2^63 is already whole
}

Generator::Generator(const PanelFields& panel) {
  long double seed = panel.ReadReal(Field::Edit2);
  multiplier_ = panel.ReadReal(Field::Edit1);
  state_ = NextRandom(seed, multiplier_);
}

float AxisValue(long double state, int index, int32_t sigma) {
  if (index != kRayleighIndex) return static_cast<float>(state);
  long double value = ExtendedLn(state);
  value = value * -2.0L;
  value = std::sqrt(value);
  value = value * static_cast<long double>(sigma);
  return static_cast<float>(value);
}

}  // namespace glimbo::stats
