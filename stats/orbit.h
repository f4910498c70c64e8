// The orbit of the generator, x0 = seed, x(k+1) = NextRandom(x(k)): where it
// falls into a cycle and how long the cycle is, by Brent's method in constant
// memory. States are compared as 80-bit values, bit for bit.
#pragma once

#include <cstdint>
#include <optional>

#include "stats/progress.h"
#include "stats/extended.h"

namespace glimbo::stats {

struct Cycle {
  uint64_t preperiod;  // mu: the index of the first state that recurs
  uint64_t length;     // lambda: x(mu + lambda) = x(mu)
};

// The cycle when one of x0 .. x(limit) repeats an earlier state
// (mu + lambda <= limit), nothing otherwise. The search takes fewer than
// 3 * limit + 2 steps. `progress`, when given, hears the steps taken as a
// share of that bound and can stop the search (Stopped is thrown).
std::optional<Cycle> FindCycle(Extended seed, Extended multiplier, uint64_t limit,
                               Progress* progress = nullptr);

}  // namespace glimbo::stats
