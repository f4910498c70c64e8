// The generator's chain alone, x <- frac(M x), in the software extended
// reals: the step the engine's loops take (FractionOfProduct on the state's
// two integers) and the same step through the general operators. Prints
// the best of a few rounds in nanoseconds per step and the state reached,
// so that builds for different processors (bench/compare_chain_floor.sh)
// can be compared on the same chain.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "stats/soft_extended.h"

using glimbo::stats::SoftExtended;

int main() {
  const SoftExtended multiplier(4345.0), seed(0.2323);
  constexpr int kSteps = 20000000;
  double parts = 1e300, operators = 1e300;
  SoftExtended viaParts, viaOperators;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    uint16_t signExponent = seed.SignExponent();
    uint64_t significand = seed.Significand();
    for (int k = 0; k < kSteps; ++k)
      glimbo::stats::soft_extended_detail::FractionOfProduct(signExponent, significand,
                                                             multiplier.SignExponent(), multiplier.Significand());
    const auto t1 = std::chrono::steady_clock::now();
    SoftExtended x = seed;
    for (int k = 0; k < kSteps; ++k) x = glimbo::stats::SoftFraction(x * multiplier);
    const auto t2 = std::chrono::steady_clock::now();
    parts = std::min(parts, std::chrono::duration<double, std::nano>(t1 - t0).count() / kSteps);
    operators = std::min(operators, std::chrono::duration<double, std::nano>(t2 - t1).count() / kSteps);
    viaParts = SoftExtended::FromBits(signExponent, significand);
    viaOperators = x;
  }
  std::printf("%.3f %.3f %04x:%016llx %04x:%016llx\n", parts, operators, viaParts.SignExponent(),
              static_cast<unsigned long long>(viaParts.Significand()), viaOperators.SignExponent(),
              static_cast<unsigned long long>(viaOperators.Significand()));
  return viaParts.Significand() == viaOperators.Significand() ? 0 : 1;
}
