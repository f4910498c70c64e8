// The software FYL2X and F2XM1 against this processor's x87 unit and
// against libquadmath's 113-bit functions: correctly rounded where the
// reference is clear of a halfway point, and the x87 unit's last bit
// elsewhere in most cases. What they find is printed for the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "stats/soft_extended_math.h"
#include "tests/support/extended_differential.h"
#include "tests/support/extended_operations.h"
#include "tests/support/extended_math_tally.h"

namespace glimbo::test {
namespace {

using stats::SoftExtended;

uint64_t MathCount() {
  const char* given = std::getenv("GLIMBO_DIFFERENTIAL_COUNT");
  return given != nullptr ? std::strtoull(given, nullptr, 10) / 10 : 1000000;
}

TEST(SoftExtendedMath, LnIsNearestAndMostlyTheX87UnitsOwn) {
  for (const Tally& t : LnTallies(MathCount(), 0x106)) {
    t.Print();
    EXPECT_EQ(t.notNearest, 0u) << t.name;
    EXPECT_LE(t.worstSoft, 0.5 + 0x1p-10) << t.name;
    // The x87 unit is within one ulp, so the two differ in a last bit only.
    EXPECT_LT(t.worstX87, 1.0) << t.name;
    EXPECT_LT(t.differFromX87, t.count / 10) << t.name;
  }
}

TEST(SoftExtendedMath, Exp2Minus1IsNearestAndMostlyTheX87UnitsOwn) {
  for (const Tally& t : Exp2Minus1Tallies(MathCount(), 0x2F)) {
    t.Print();
    EXPECT_EQ(t.notNearest, 0u) << t.name;
    EXPECT_LE(t.worstSoft, 0.5 + 0x1p-10) << t.name;
    EXPECT_LT(t.worstX87, 1.0) << t.name;
    EXPECT_LT(t.differFromX87, t.count / 10) << t.name;
  }
}

// The ends and the special operands: the x87 unit's results exactly.
TEST(SoftExtendedMath, SpecialOperandsAreTheX87UnitsOwn) {
  const long double inf = __builtin_infl(), nan = __builtin_nanl("");
  for (long double x : {0.0L, -0.0L, 1.0L, -1.0L, inf, -inf, nan, -nan, __builtin_nansl("0x12"), 0x1p-16445L,
                        0x1.fffffffffffffffep16383L, 2.0L, 0.5L})
    EXPECT_TRUE(SameBits(X87Ln(x), stats::SoftLn(ToSoft(x)))) << Hex(ToSoft(x));
  for (long double f : {0.0L, -0.0L, 1.0L, -1.0L, 0.5L, -0.5L, nan, -nan, __builtin_nansl("0x34")})
    EXPECT_TRUE(SameBits(X87Exp2Minus1(f), stats::SoftExp2Minus1(ToSoft(f)))) << Hex(ToSoft(f));
}

}  // namespace
}  // namespace glimbo::test
