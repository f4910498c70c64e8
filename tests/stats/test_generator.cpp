// The fractional-part generator and the distribution transform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "stats/extended_math.h"
#include "stats/generator.h"
#include "stats/panel_model.h"
#include "tests/support/extended_literal.h"
#include "tests/support/uniform_extended.h"

namespace glimbo::stats {
namespace {

// Checks the recurrence that turns a state into the signed fractional part of state times
// multiplier, then the mapping of a state to a float axis value. A Generator takes multiplier and
// seed from a PanelModel's text fields, and its Next, Fill and Walk are held to one chain of
// states. Each state comes from the one before, so an error grows by about the multiplier at every
// step. Where extended arithmetic is not the soft kind, ExtendedLn and ExtendedExp are also
// compared with x87 instruction sequences and the C library.
constexpr Extended kMultiplier = 4345.0;
const Extended kSeed = ExtendedLiteral(0.2323L);

// By hand: 0.2323 * 4345 = 1009.3435 leaves 0.3435, and 0.3435 * 4345 = 1492.5075 leaves 0.5075.
TEST(NextRandom, FollowsTheExercisesFirstStates) {
  Extended state = NextRandom(kSeed, kMultiplier);
  EXPECT_NEAR(static_cast<double>(state), 0.3435, 5e-14);
  const double expected[] = {0.5075000000001, 0.0875000005198, 0.1875022585585, 0.6973134367240};
  const float stored[] = {0.50749999f, 0.087499999f, 0.18750226f, 0.69731343f};
  for (int k = 0; k < 4; ++k) {
    state = NextRandom(state, kMultiplier);
    EXPECT_NEAR(static_cast<double>(state), expected[k], 5e-14) << k;
    EXPECT_NEAR(AxisValue(state, kUniformIndex, 2), stored[k], 5e-9) << k;
  }
}

TEST(NextRandom, NeedsTheSixtyFourBitMantissa) {
  // The same steps in 53-bit arithmetic already drift at the first point's Z.
  double state = 0.2323;
  for (int k = 0; k < 4; ++k) {
    // The whole part uses up mantissa bits: 1009.3435 spends ten of the 53 on 1009, and later
    // steps multiply the rounding error of what is left by 4345 each time.
    double p = state * 4345.0;
    state = p - std::trunc(p);
  }
  EXPECT_NEAR(state, 0.19265, 5e-5);
  Extended exact = NextRandom(kSeed, kMultiplier);
  // Three steps after the first make four, level with the double loop above.
  for (int k = 0; k < 3; ++k) exact = NextRandom(exact, kMultiplier);
  EXPECT_GT(std::fabs(static_cast<double>(exact) - state), 0.004);
}

TEST(NextRandom, KeepsTheSignOfTheProduct) {
  Extended state = NextRandom(kSeed, -kMultiplier);
  const double magnitudes[] = {0.3435, 0.5075, 0.0875, 0.18750226};
  for (int k = 0; k < 4; ++k) {
    // A negative multiplier flips the sign at each step, so from a positive seed the even k are
    // negative.
    EXPECT_NEAR(static_cast<double>(state), (k % 2 == 0 ? -1 : 1) * magnitudes[k], 1e-8) << k;
    state = NextRandom(state, -kMultiplier);
  }
  EXPECT_EQ(NextRandom(0.5, 4.0), 0.0);
  EXPECT_EQ(NextRandom(0.0, kMultiplier), 0.0);
  EXPECT_EQ(NextRandom(kSeed, 0.0), 0.0);
  EXPECT_EQ(NextRandom(3.0, 0x1p63), 0.0);  // every product of 2^63 or more is whole
}

TEST(AxisValue, RayleighOfTheFirstPoint) {
  Extended state = NextRandom(kSeed, kMultiplier);
  const double expected[] = {2.329392, 4.414627, 3.659469};
  // The state made straight from the seed is skipped. The first value is 2 * sqrt(-2 ln 0.5075) =
  // 2.3294.
  for (double e : expected) {
    state = NextRandom(state, kMultiplier);
    EXPECT_NEAR(AxisValue(state, kRayleighIndex, 2), e, 1e-6);
  }
}

TEST(AxisValue, UniformForAnyIndexButOne) {
  Extended state = ExtendedLiteral(0.123456789L);
  EXPECT_EQ(AxisValue(state, kNoItemIndex, 2), AxisValue(state, kUniformIndex, 2));
  EXPECT_EQ(AxisValue(state, 7, 2), static_cast<float>(state));
  // 1 - 2^-25 lies halfway between the float below 1 and 1 itself, and the tie goes to even, so a
  // state below 1 can still give an axis value of exactly 1.
  EXPECT_EQ(AxisValue(1.0 - 0x1p-25, kUniformIndex, 2), 1.0f);
}

TEST(AxisValue, DegenerateStatesFlowOnAsInfinitiesAndNaN) {
  EXPECT_EQ(AxisValue(0.0, kRayleighIndex, 2), INFINITY);
  EXPECT_EQ(AxisValue(0.0, kRayleighIndex, -2), -INFINITY);
  // ln 0 makes the root infinite, and infinity times a sigma of 0 is NaN; a negative state is NaN
  // already at the logarithm.
  EXPECT_TRUE(std::isnan(AxisValue(0.0, kRayleighIndex, 0)));
  EXPECT_TRUE(std::isnan(AxisValue(-0.25, kRayleighIndex, 2)));
  EXPECT_LT(AxisValue(0.25, kRayleighIndex, -2), 0.0f);
  EXPECT_EQ(AxisValue(-0.25, kUniformIndex, 2), -0.25f);
}

TEST(Generator, SeedsFromTheSeedFieldAndNeverUsesTheSeed) {
  PanelModel panel(",");
  Generator generator(panel);
  // The constructor has already taken one step from the seed, so the first Next returns the second
  // state.
  EXPECT_NEAR(static_cast<double>(generator.State()), 0.3435, 5e-14);
  EXPECT_NEAR(static_cast<double>(generator.Next()), 0.5075000000001, 5e-14);
}

// Fill and Walk, whose loops carry the state their own way, give Next's
// chain, on multipliers and seeds that take the chain through its rarer
// steps: a negative product, a whole product (zero from then on), a product
// below 1, the largest multiplier, a product below the normal range.
TEST(Generator, FillAndWalkGiveNextsChain) {
  const std::pair<const char*, const char*> cases[] = {
      {"4345", "0,2323"}, {"-4345", "0,2323"}, {"4", "0,5"},   {"0,5", "0,75"},
      {"1E4000", "0,3"},  {"3", "1E-4940"},    {"7", "-0,1"}, {"1E-4940", "1E-10"},
  };
  constexpr uint32_t kCount = 64;
  for (const auto& panelCase : cases) {
    const char *multiplier = panelCase.first, *seed = panelCase.second;
    PanelModel panel(",");
    panel.SetText(Field::Edit1, multiplier);
    panel.SetText(Field::Edit2, seed);
    // Built after both texts are set, so all three start from the same state.
    Generator one(panel), filled(panel), walked(panel);
    Extended expected[kCount], states[kCount];
    for (Extended& e : expected) e = one.Next();
    filled.Fill(states, kCount);
    uint32_t k = 0;
    // Walk hands out 32 pairs, so k runs on across the calls to cover the same 64 states.
    walked.Walk<2>(kCount / 2, [&](uint32_t, const Extended* pair) {
      for (int j = 0; j < 2; ++j, ++k)
        EXPECT_EQ(std::memcmp(&pair[j], &expected[k], 10), 0) << multiplier << " " << seed << " " << k;
    });
    for (k = 0; k < kCount; ++k)
      EXPECT_EQ(std::memcmp(&states[k], &expected[k], 10), 0) << multiplier << " " << seed << " " << k;
    // The state left behind must agree too, or a later call would continue from another point of
    // the chain.
    const Extended last = one.State(), filledLast = filled.State(), walkedLast = walked.State();
    EXPECT_EQ(std::memcmp(&last, &filledLast, 10), 0);
    EXPECT_EQ(std::memcmp(&last, &walkedLast, 10), 0);
  }
}

#if !GLIMBO_SOFT_EXTENDED
// The textbook x87 sequences, each in a function of its own (so it has the
// stack to itself), which the inline forms must match bit for bit.
__attribute__((noinline)) Extended TextbookLn(Extended x) {
  Extended result;
  // fyl2x computes st(1) * log2(st(0)), so ln 2 has to be swapped beneath x first.
  __asm__("fldln2\n\tfxch\n\tfyl2x" : "=t"(result) : "0"(x));
  return result;
}

__attribute__((noinline)) Extended TextbookExp(Extended x) {
  // With t = x * log2(e) split into a rounded n and a rest f, the result is 2^f * 2^n. The split
  // is needed because f2xm1 accepts only arguments from -1 to 1. For x = 1, t = 1.4427, n = 1, f =
  // 0.4427, and 1.3591 * 2 = 2.7183. The last fstp drops n, leaving one value on the stack.
  Extended result;
  __asm__("fldl2e\n\tfmulp\n\tfld %%st(0)\n\tfrndint\n\tfsubr %%st, %%st(1)\n\t"
          "fxch\n\tf2xm1\n\tfld1\n\tfaddp\n\tfscale\n\tfstp %%st(1)"
          : "=t"(result)
          : "0"(x));
  return result;
}

bool SameBits(Extended a, Extended b) {
  // An x87 value fills 10 bytes and the rest of its storage is padding, so only those are
  // compared. Unlike ==, this tells -0 from 0; two NaNs match whatever their bits.
  return std::memcmp(&a, &b, 10) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(ExtendedMath, InlineFormsMatchTheTextbookSequencesBitForBit) {
  std::mt19937_64 random(17);
  UniformExtended unit(0.0, 1.0), wide(-12000.0, 800.0);
  // The finite extremes sit at the ends of exp's range: e^-11399.5 is just under half the smallest
  // subnormal, and overflow begins near 11356.52.
  std::vector<Extended> arguments = {0.0,
                                     -0.0,
                                     1.0,
                                     -1.0,
                                     0.5,
                                     ExtendedLiteral(1e-4000L),
                                     -11399.5,
                                     11356.0,
                                     -INFINITY,
                                     INFINITY,
                                     NAN,
                                     ExtendedLiteral(1e300L),
                                     ExtendedLiteral(-1e300L)};
  for (int k = 0; k < 200000; ++k) arguments.push_back(k % 2 ? unit(random) : wide(random));
  // Each argument goes through both functions, so the negative ones also check that both
  // logarithms give NaN.
  for (Extended x : arguments) {
    ASSERT_TRUE(SameBits(ExtendedLn(x), TextbookLn(x))) << static_cast<double>(x);
    ASSERT_TRUE(SameBits(ExtendedExp(x), TextbookExp(x))) << static_cast<double>(x);
  }
  // Inlined into a sum that keeps many extended values live on the x87 stack.
  Extended live[7] = {1, 2, 3, 4, 5, 6, 7};
  Extended total = 0;
  for (int k = 0; k < 100; ++k) {
    // Starting from 1 or more, v never shrinks, so it stays where ln is defined and nonnegative.
    for (Extended& v : live) v = v * ExtendedLiteral(1.0001L) + ExtendedExp(-v) + ExtendedLn(v);
  }
  // A NaN or infinity in one value carries into the total, so one check covers them all.
  for (Extended v : live) total += v;
  EXPECT_TRUE(std::isfinite(total));
}

TEST(ExtendedMath, AgreesWithTheLibraryToTheLastBitsWhereItShould) {
  for (Extended x : {Extended(0.5), ExtendedLiteral(0.3435L), Extended(2.0), ExtendedLiteral(1e-300L)})
    EXPECT_EQ(ExtendedLn(x), logl(x)) << static_cast<double>(x);
  for (Extended x : {Extended(0.0), Extended(1.0), Extended(-0.5), ExtendedLiteral(1e-5L), Extended(-3.25)}) {
    // Relative error, since the results differ in size; 1e-18 is about nine times the extended
    // epsilon.
    Extended relative = (ExtendedExp(x) - expl(x)) / expl(x);
    EXPECT_LT(std::fabs(static_cast<double>(relative)), 1e-18) << static_cast<double>(x);
  }
  EXPECT_EQ(ExtendedExp(-1e6), 0.0);
  EXPECT_EQ(ExtendedLn(0.0), -INFINITY);
  EXPECT_TRUE(std::isnan(ExtendedLn(-1.0)));
}
#endif

}  // namespace
}  // namespace glimbo::stats
