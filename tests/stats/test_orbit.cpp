// The generator's orbit: cycles a reader can check by hand or with integer
// arithmetic, seeds that stay put, multipliers that lose every bit, and the
// search limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/generator.h"
#include "stats/orbit.h"
#include "tests/support/extended_literal.h"

namespace glimbo::stats {
namespace {

// The multiplicative order of an odd m modulo 2^bits, by plain integers.
uint64_t OrderModPowerOfTwo(uint64_t m, int bits) {
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  uint64_t power = m & mask, order = 1;
  while (power != 1) {
    power = (power * m) & mask;
    ++order;
  }
  return order;
}

// A dyadic seed k / 2^b (k odd) times an odd multiplier stays dyadic with the
// same denominator, exactly in 80 bits: the orbit is k m^j mod 2^b, a pure
// cycle as long as the order of m modulo 2^b.
TEST(Orbit, DyadicSeedsCycleWithTheMultipliersOrder) {
  struct Case {
    Extended multiplier;
    int bits;
    uint64_t k;
  };
  for (const Case& c : {Case{3, 4, 1}, Case{5, 5, 1}, Case{4345, 10, 1}, Case{4345, 20, 12345},
                        Case{7, 12, 3}}) {
    const Extended seed = Ldexp(static_cast<Extended>(c.k), -c.bits);
    const auto cycle = FindCycle(seed, c.multiplier, 1u << 22);
    ASSERT_TRUE(cycle) << c.multiplier << " " << c.bits;
    EXPECT_EQ(cycle->preperiod, 0u);
    EXPECT_EQ(cycle->length, OrderModPowerOfTwo(static_cast<uint64_t>(c.multiplier), c.bits))
        << c.multiplier << " mod 2^" << c.bits;
  }
  // By hand: 1/16 -> 3/16 -> 9/16 -> 11/16 -> 1/16 (33/16 - 2).
  const auto hand = FindCycle(0.0625, 3, 1000);
  ASSERT_TRUE(hand);
  EXPECT_EQ(hand->length, 4u);
}

TEST(Orbit, FixedPointsAndFallsToZero) {
  struct Case {
    Extended seed, multiplier;
    uint64_t preperiod, length;
  };
  // 0.5 * 4345 = 2172.5 and 0.25 * 4345 = 1086.25 keep their fractions;
  // 0.75 * 2 = 1.5 -> 0.5 -> 1.0 -> 0, which stays.
  for (const Case& c : {Case{0.5, 4345, 0, 1}, Case{0.25, 4345, 0, 1}, Case{0.75, 2, 2, 1}, Case{0, 4345, 0, 1}}) {
    const auto cycle = FindCycle(c.seed, c.multiplier, 100);
    ASSERT_TRUE(cycle) << c.seed;
    EXPECT_EQ(cycle->preperiod, c.preperiod) << c.seed;
    EXPECT_EQ(cycle->length, c.length) << c.seed;
  }
  // 4344 = 8 * 543 shifts three bits out of the 64-bit significand each
  // step: the orbit of 0.2323 reaches 0 at its preperiod and not before.
  const auto cycle = FindCycle(ExtendedLiteral(0.2323L), 4344, 1000);
  ASSERT_TRUE(cycle);
  EXPECT_EQ(cycle->length, 1u);
  Extended x = ExtendedLiteral(0.2323L);
  for (uint64_t i = 0; i + 1 < cycle->preperiod; ++i) x = NextRandom(x, 4344);
  EXPECT_NE(x, 0.0);
  EXPECT_EQ(NextRandom(x, 4344), 0.0);
}

// The limit bounds the states looked at, x0 .. x(limit): a cycle found only
// when mu + lambda <= limit, whatever the search's own steps.
TEST(Orbit, TheLimitCountsStatesOfTheOrbit) {
  struct Case {
    Extended seed, multiplier;
    uint64_t limit;
    bool found;
  };
  for (const Case& c : {Case{0.0625, 3, 4, true}, Case{0.0625, 3, 3, false}, Case{0.0625, 3, 0, false},
                        Case{0.75, 2, 3, true}, Case{0.75, 2, 2, false},
                        // 2^-20 with 4345: a cycle of 2^17
                        Case{0x1p-20, 4345, 1u << 17, true}, Case{0x1p-20, 4345, (1u << 17) - 1, false}}) {
    EXPECT_EQ(FindCycle(c.seed, c.multiplier, c.limit).has_value(), c.found)
        << c.seed << " x " << c.multiplier << " limit " << c.limit;
  }
  // The default generator's orbit is far longer than a small limit.
  EXPECT_FALSE(FindCycle(ExtendedLiteral(0.2323L), 4345, 100000));
}

TEST(Orbit, ProgressIsReportedWhileSearching) {
  struct Shares : Progress {
    std::vector<double> heard;
    void Report(double share) override { heard.push_back(share); }
  } shares;
  EXPECT_FALSE(FindCycle(ExtendedLiteral(0.2323L), 4345, uint64_t{1} << 22, &shares));
  ASSERT_FALSE(shares.heard.empty());
  EXPECT_TRUE(std::is_sorted(shares.heard.begin(), shares.heard.end()));
  EXPECT_GT(shares.heard.front(), 0);
  EXPECT_LE(shares.heard.back(), 1);
}

TEST(Orbit, AStopEndsTheSearch) {
  struct StopAtOnce : Progress {
    int reports = 0;
    void Report(double) override {
      ++reports;
      RequestStop();
    }
  } stop;
  EXPECT_THROW(FindCycle(ExtendedLiteral(0.2323L), 4345, uint64_t{1} << 30, &stop), Stopped);
  EXPECT_EQ(stop.reports, 1);
}

}  // namespace
}  // namespace glimbo::stats
