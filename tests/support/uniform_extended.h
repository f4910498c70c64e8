// Uniform random extended reals in [a, b) for the tests: the standard
// library's distribution where the extended real is long double, the same
// construction in the engine's arithmetic otherwise (a + (b - a) u, u from
// the generator's 64 bits).
#pragma once

#include <random>

#include "stats/extended.h"

namespace glimbo::stats {

#if GLIMBO_SOFT_EXTENDED
class UniformExtended {
public:
  UniformExtended(Extended a, Extended b) : a_(a), b_(b) {}
  Extended operator()(std::mt19937_64& random) {
    const Extended u = Extended(random()) * 0x1p-64;
    return a_ + (b_ - a_) * u;
  }

private:
  Extended a_, b_;
};
#else
using UniformExtended = std::uniform_real_distribution<Extended>;
#endif

}  // namespace glimbo::stats
