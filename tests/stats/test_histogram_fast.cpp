// The fast bin passes against the plain ones: every cell, field and bound bit
// for bit, on ordinary runs and on undefined samples, infinite, zero and
// negative widths, wrapped scales and any number of threads; and the facts
// about the x87 exponential and the threads that the fast form relies on.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "stats/distributions/distributions.h"
#include "stats/extended_math.h"
#include "stats/histogram/histogram.h"
#include "stats/histogram/analysis.h"
#include "stats/histogram/count.h"
#include "stats/histogram/fast_passes.h"
#include "stats/histogram/rayleigh_fast_term.h"
#include "stats/histogram/rayleigh_leaps.h"
#include "stats/histogram/reference.h"
#include "stats/histogram/term_leaps.h"
#include "stats/workers.h"
#include "stats/panel_model.h"
#include "stats/histogram/vector_exp.h"
#include "tests/support/exponential_law.h"
#include "tests/support/float_bits.h"
#include "tests/support/one_processor.h"
#include "tests/support/quad_math.h"
#include "tests/support/extended_literal.h"
#include "tests/support/uniform_extended.h"

namespace glimbo::stats {
namespace {

using glimbo::testing::Pattern;

// ---------------------------------------------------------------------------
// Facts the fast term relies on.

TEST(ExtendedExpFacts, UnderflowsToExactPositiveZeroBelowTheThreshold) {
  // The fast form takes the zero for arguments from the doubles' range only.
  const Extended lowest = -std::numeric_limits<double>::max();
  std::vector<Extended> arguments = {kExpUnderflowsBelow, kExpUnderflowsBelow - 0.5, -11401.0,
                                        -16446.0, -1e5, -1e18, ExtendedLiteral(-1e300L), lowest};
  for (Extended a = kExpUnderflowsBelow; a > lowest; a *= ExtendedLiteral(1.37L)) arguments.push_back(a);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> near(-12000.0, kExpUnderflowsBelow);
  for (int k = 0; k < 20000; ++k) arguments.push_back(near(random));
  for (Extended a : arguments) {
    Extended e = ExtendedExp(a);
    EXPECT_TRUE(e == 0 && !SignBit(e)) << static_cast<double>(a);
  }
  // The threshold is close to where the exponential really stops. Infinite
  // arguments, and those whose product with log2 e overflows, give NaN.
  EXPECT_GT(ExtendedExp(-11399.0), 0.0);
  EXPECT_TRUE(IsNan(ExtendedExp(-std::numeric_limits<Extended>::infinity())));
  EXPECT_TRUE(IsNan(ExtendedExp(-std::numeric_limits<Extended>::max())));
}

TEST(VectorExp, StaysWithinItsWrittenBoundOfTheX87Exponential) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> anywhere(-kVectorExpLimit, kVectorExpLimit);
  std::uniform_real_distribution<double> small(-20.0, 1.0);
  // Where the reduction is widest (r near +-ln2/2) and where n changes.
  std::vector<double> arguments = {0.0, -0.0, kVectorExpLimit, -kVectorExpLimit, 0.5 * M_LN2,
                                   -0.5 * M_LN2, 1.5 * M_LN2, -699.5, 1e-300};
  for (int k = 0; k < 400000; ++k) arguments.push_back((k % 2) ? anywhere(random) : small(random));
  for (int n = -1009; n <= 1009; ++n)
    for (double d : {-0.5, -0.4999999, 0.4999999, 0.5}) arguments.push_back((n + d) * M_LN2);
  Extended worst = 0;
  for (std::size_t k = 0; k + 4 <= arguments.size(); k += 4) {
    Double4 a = {arguments[k], arguments[k + 1], arguments[k + 2], arguments[k + 3]};
    for (int m = 0; m < 4; ++m) {
      if (!(Fabs(a[m]) <= kVectorExpLimit)) a[m] = 0;
    }
    const Double4 e = VectorExp(a);
    for (int m = 0; m < 4; ++m) {
      Extended exact = ExtendedExp(static_cast<Extended>(a[m]));
      worst = std::max(worst, Fabs(e[m] / exact - 1));
    }
  }
  EXPECT_LT(worst, static_cast<Extended>(kVectorExpBound)) << static_cast<double>(worst);
}

TEST(VectorExp, CarriesTheWholeArgumentRangeOfTheFastTerms) {
  // The largest and smallest values stay normal and finite.
  const Double4 e = VectorExp(Double4{-kVectorExpLimit, kVectorExpLimit, 0.0, -1.0});
  EXPECT_GE(e[0], DBL_MIN);
  EXPECT_LT(e[1], DBL_MAX);
  EXPECT_EQ(e[2], 1.0);
  EXPECT_NEAR(e[3], std::exp(-1.0), std::exp(-1.0) * kVectorExpBound);
}

// ---------------------------------------------------------------------------
// The decision of one term, near the places where narrowing could go either way.

float ExactCell(float cell, Extended term) { return static_cast<float>(cell + term); }

// One cell and term in every lane; the lanes must agree.
bool DecideCell(float cell, double term, float& result) {
  Float4 next;
  const Float4 cells = {cell, cell, cell, cell};
  const Double4 terms = Broadcast(term);
  const Int4x32 decided =
      DecideCells(cells, terms, TermMargin(terms, Abs(__builtin_convertvector(cells, Double4))), next);
  for (int m = 1; m < 4; ++m) {
    EXPECT_EQ(decided[m], decided[0]);
    EXPECT_EQ(Pattern(next[m]), Pattern(next[0]));
  }
  result = next[0];
  return decided[0] != 0;
}

double ApproximateTerm(double x, const DoubleScale& scale) {
  return ApproximateTerms(Double4{x, -x, x, 0.0}, scale)[0];
}

TEST(DecideCell, DecidesOnlyWhatEveryTermWithinTheToleranceConfirms) {
  struct Probe {
    float cell;
    double term;
  };
  std::vector<Probe> probes;
  const double halfUlpOfOne = 0x1p-24;
  for (double d : {0.0, 0x1p-60, 0x1p-45, 0x1p-38, 0x1p-30, 0x1p-20})
    for (double sign : {1.0, -1.0}) {
      probes.push_back({1.0f, halfUlpOfOne * (1 + sign * d)});          // the tie above 1
      probes.push_back({1.0f, -halfUlpOfOne * 0.5 * (1 + sign * d)});   // the tie below 1
      probes.push_back({3.0f, 1.5 * halfUlpOfOne * 2 * (1 + sign * d)}); // an odd neighbour
      probes.push_back({1.0f, -1.0 * (1 + sign * d)});                  // a sum near zero
      probes.push_back({0.0f, 0x1p-150 * (1 + sign * d)});             // half the least subnormal
      probes.push_back({-0.0f, -1e-50 * (1 + sign * d)});
      probes.push_back({std::numeric_limits<float>::max(), 0x1p103 * (1 + sign * d)});
    }
  probes.push_back({std::numeric_limits<float>::quiet_NaN(), 1.0});
  probes.push_back({std::numeric_limits<float>::infinity(), -1e30});
  for (const Probe& p : probes) {
    float result;
    if (!DecideCell(p.cell, p.term, result)) continue;
    for (Extended scale : {1.0 - 0x1p-38, 1.0, 1.0 + 0x1p-38})
      EXPECT_EQ(Pattern(result), Pattern(ExactCell(p.cell, p.term * scale)))
          << p.cell << " + " << p.term;
  }
  float result;
  EXPECT_FALSE(DecideCell(1.0f, halfUlpOfOne, result));  // a tie: ties go to even, 1
  EXPECT_FALSE(DecideCell(1.0f, -1.0, result));          // zero: its sign is not known
  ASSERT_TRUE(DecideCell(1.0f, halfUlpOfOne * (1 + 0x1p-20), result));  // clearly above
  EXPECT_EQ(result, 1.0f + 0x1p-23f);
}

TEST(DecideCell, SignedZeroTermsKeepTheCellOrMakeItPositiveZero) {
  for (float cell : {0.0f, -0.0f, 1.5f, -2.0f, std::numeric_limits<float>::infinity()})
    for (double zero : {0.0, -0.0}) {
      float result;
      ASSERT_TRUE(DecideCell(cell, zero, result));
      EXPECT_EQ(Pattern(result), Pattern(ExactCell(cell, static_cast<Extended>(zero))));
    }
  float result;
  EXPECT_FALSE(DecideCell(std::numeric_limits<float>::quiet_NaN(), 0.0, result));
}

TEST(FastTerm, MatchesTheExactTermOnRandomPointsAndCells) {
  std::mt19937_64 random(3);
  UniformExtended point(-30.0, 30.0);
  std::uniform_real_distribution<float> cell(0.0f, 3.0f);
  int approximated = 0;
  const int trials = 200000;
  for (int32_t sigmaSquared : {4, 1, 49, -4, 2147395600}) {
    const DoubleScale scale(sigmaSquared);
    for (int k = 0; k < trials / 5; ++k) {
      const Extended x = point(random);
      const float c = (k % 4 == 0) ? 0.0f : cell(random);
      const float exact = AddTerm(c, RayleighTerm(x, sigmaSquared));
      float fast;
      if (DecideCell(c, ApproximateTerm(static_cast<double>(x), scale), fast)) {
        ++approximated;
        ASSERT_EQ(Pattern(fast), Pattern(exact)) << static_cast<double>(x) << " " << c;
      }
    }
  }
  EXPECT_GT(approximated, trials * 3 / 4);  // most terms avoid the x87 exponential
}

TEST(FastTerm, StaysWithinItsWrittenBoundOfTheExactTerm) {
  // Points made as the sums make them: a start and an offset of one sign,
  // added in double; arguments up to the fast limit, where the error peaks.
  std::mt19937_64 random(13);
  UniformExtended start(0.0, 80.0), offset(0.0, 1.0);
  Extended worst = 0;
  int approximated = 0;
  for (int32_t sigmaSquared : {4, 1, 2, -4, 9}) {
    const DoubleScale scale(sigmaSquared);
    for (int k = 0; k < 100000; ++k) {
      const Extended sign = (k % 2) ? -1.0 : 1.0;
      const Extended s = sign * start(random), o = sign * offset(random);
      const double x = static_cast<double>(s) + static_cast<double>(o);
      const double term = ApproximateTerm(x, scale);
      if (IsNan(term) || term == 0) continue;
      ++approximated;
      const Extended exact = RayleighTerm(s + o, sigmaSquared);
      worst = std::max(worst, Fabs(term / exact - 1));
    }
  }
  EXPECT_GT(approximated, 100000);
  EXPECT_LT(worst, static_cast<Extended>(kTermBound)) << static_cast<double>(worst);
}

TEST(TermRun, StaysWithinItsWrittenBoundOfTheExactTerms) {
  // Runs as the sums take them: a start and the offsets of 16 pairs, one
  // sign, steps from coarse to fine, arguments up to the fast limit.
  std::mt19937_64 random(19);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Extended worst = 0;
  int smoothRuns = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    const int32_t sigmaSquared = std::vector<int32_t>{4, 1, 9, 2, -4}[trial % 5];
    const double sign = (trial / 5) % 2 ? -1.0 : 1.0;
    const double width = sign * std::pow(10.0, -3 + 4 * unit(random));
    const uint32_t drawCount = std::vector<uint32_t>{2000, 200000, 2000000}[trial % 3];
    const uint32_t j0 = 2 * static_cast<uint32_t>(unit(random) * (drawCount / 2 - 16));
    const DoubleScale scale(sigmaSquared);
    const double reach = std::sqrt(2 * kFastArgumentLimit * std::abs(sigmaSquared));
    Extended starts[4];
    Double4 fastStarts;
    for (int m = 0; m < 4; ++m) {
      starts[m] = sign * unit(random) * reach * 1.05;
      fastStarts[m] = static_cast<double>(starts[m]);
    }
    auto fastOffset = [&](uint32_t j) { return static_cast<double>(j) * width * 0.5 / drawCount; };
    const double step = width / static_cast<double>(drawCount);
    const Double4 factor = StepFactor(step, scale);
    const Double4 x0 = fastStarts + fastOffset(j0);
    const Double4 first = ApproximateTerms(x0, scale);
    const Double4 last = ApproximateTerms(fastStarts + fastOffset(j0 + 2 * (kRunLength - 1)), scale);
    const Int4 smooth = RunIsSmooth(Int4{-1, -1, -1, -1}, x0, step, scale, first, last);
    TermRun run = StartRun(x0, step, scale);
    for (uint32_t k = 0; k < kRunLength; ++k) {
      const uint32_t j = j0 + 2 * k;
      const Double4 terms = NextRunTerm(run, fastStarts + fastOffset(j), factor, scale);
      for (int m = 0; m < 4; ++m) {
        if (!smooth[m] || factor[m] != factor[m]) continue;
        const Extended exact = RayleighTerm(starts[m] + TheoryOffset(j, width, drawCount), sigmaSquared);
        worst = std::max(worst, Fabs(terms[m] / exact - 1));
      }
    }
    for (int m = 0; m < 4; ++m) smoothRuns += smooth[m] != 0;
  }
  EXPECT_GT(smoothRuns, 40000);
  EXPECT_LT(worst, static_cast<Extended>(kTermBound)) << static_cast<double>(worst);
}

// ---------------------------------------------------------------------------
// Leaps over many terms at once.

// The density at x in 113-bit arithmetic.
Extended QuadDensity(Extended x, int32_t sigmaSquared) {
  const Quad q = ToQuad(x), s = sigmaSquared;
  return FromQuad(testing::kQuadMath.exp(-(q * q) / s / 2) * (q / s));
}

TEST(RayleighLeaps, ExactTermsStayWithinTheirWrittenBoundOfTheDensity) {
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Extended worst = 0;
  for (int32_t sigmaSquared : {4, 1, 9, 2147395600, -4, -1}) {
    const double reach = std::sqrt(2 * kFastArgumentLimit * std::abs(sigmaSquared));
    for (int k = 0; k < 50000; ++k) {
      const Extended x = (k % 2 ? -1 : 1) * unit(random) * reach;
      if (x == 0) continue;
      worst = std::max(worst, Fabs(RayleighTerm(x, sigmaSquared) / QuadDensity(x, sigmaSquared) - 1));
    }
  }
  EXPECT_LT(worst, static_cast<Extended>(kExactTermBound)) << static_cast<double>(worst);
}

TEST(RayleighLeaps, LeapOnlyWhereEveryTermOnTheWayDoesTheSame) {
  // Segments as the sums meet them: any start, step and cell; a leap that is
  // taken must equal the terms added one by one, and each of those terms
  // must lie in the window the leap assumed.
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int taken = 0, zeroLeaps = 0;
  for (int trial = 0; trial < 6000; ++trial) {
    const int32_t sigmaSquared = std::vector<int32_t>{4, 1, 9, -4, 100}[trial % 5];
    const double sign = (trial / 5) % 2 ? -1.0 : 1.0;
    HistogramAxis axis;
    axis.drawCount = std::vector<uint32_t>{2000, 200000, 2000000}[trial % 3];
    axis.first = trial % 2;
    axis.width = sign * std::pow(10.0, -2 + 2 * unit(random));
    axis.sigmaSquared = sigmaSquared;
    const RayleighLeaps leaps(axis);
    const double reach = std::sqrt(2 * kFastArgumentLimit * std::abs(sigmaSquared));
    const Extended start = sign * unit(random) * reach * (trial % 7 == 0 ? 200 : 1.1);
    const uint64_t k0 = static_cast<uint64_t>(unit(random) * (leaps.Pairs() - 1));
    const uint64_t length = std::min<uint64_t>(uint64_t{1} << (trial % 12), leaps.Pairs() - k0);
    // Cells from small to large, as the sum of earlier terms.
    const Extended t0 = RayleighTerm(leaps.Point(start, k0), sigmaSquared);
    const float cell = static_cast<float>(t0 * std::pow(2.0, 30 * unit(random)) * (unit(random) < 0.1 ? -1 : 1));
    const double xa = static_cast<double>(leaps.Point(start, k0));
    const double xb = static_cast<double>(leaps.Point(start, k0 + length - 1));
    const double ta = leaps.Approximate(xa), tb = leaps.Approximate(xb);
    const float leapt = ta == 0 ? RayleighLeaps::ZeroLeap(cell, xa, xb, ta, tb)
                                : (leaps.OnePiece(xa, xb) ? RayleighLeaps::Leap(cell, ta, tb, length) : NAN);
    if (leapt != leapt) continue;
    (ta == 0 ? zeroLeaps : taken)++;
    float expected = cell;
    const Extended low = std::min(Fabs(ta), Fabs(tb)) * (1 - static_cast<Extended>(kLeapTermBound));
    const Extended high = std::max(Fabs(ta), Fabs(tb)) * (1 + static_cast<Extended>(kLeapTermBound));
    for (uint64_t k = k0; k < k0 + length; ++k) {
      const Extended term = RayleighTerm(leaps.Point(start, k), sigmaSquared);
      if (ta != 0) {
        ASSERT_GE(Fabs(term), low) << trial;
        ASSERT_LE(Fabs(term), high) << trial;
      }
      expected = AddTerm(expected, term);
    }
    ASSERT_EQ(Pattern(leapt), Pattern(expected)) << "trial " << trial << " cell " << cell << " length " << length;
  }
  EXPECT_GT(taken, 1000);
  EXPECT_GT(zeroLeaps, 20);
}

// ---------------------------------------------------------------------------
// Leaps for any law with terms, from what its description states.

// A law's density in 113-bit arithmetic, as the law itself states it; a law
// with terms that states none fails the tests below.
Extended QuadLawDensity(const Distribution& law, Extended x, LawScale scale) {
  if (law.density == nullptr) {
    ADD_FAILURE() << law.name << " has terms but states no density";
    return NAN;
  }
  return FromQuad(law.density(ToQuad(x), scale, testing::kQuadMath));
}

// A law of the test's own beside the listed ones. Its name must be none of
// theirs, or a listed law that takes it would fail under a name shared with
// the test's law.
void AddTestLaw(std::vector<const Distribution*>& laws, const Distribution& law) {
  EXPECT_EQ(DistributionNamed(law.name), nullptr) << law.name << " is the name of a listed law too";
  laws.push_back(&law);
}

// The listed laws with terms and the test's own.
std::vector<const Distribution*> LawsWithTerms() {
  std::vector<const Distribution*> laws;
  for (const Distribution& law : kDistributions)
    if (law.theoryTerm != nullptr) laws.push_back(&law);
  AddTestLaw(laws, glimbo::testing::kExponentialLaw);
  return laws;
}

// Sigma and its wrapped square, as the laws are given them; the s2 of the
// last four no sigma gives, so that a law of s2 is held to them too.
const std::vector<LawScale> kShapeScales = {
    ScaleOf(2), ScaleOf(1), ScaleOf(3), ScaleOf(46340), ScaleOf(46341), {3, 2}, {-2, -4}, {-1, -1}};

// Points from far below to far above sqrt|s2| on both sides of 0, and
// points just clear of each turning point.
std::vector<Extended> ShapePoints(const Distribution& law, LawScale scale, std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const Extended root = Sqrt(Fabs(static_cast<Extended>(scale.sigmaSquared)));
  std::vector<Extended> points;
  for (int k = 0; k < 20000; ++k)
    points.push_back((k % 2 ? -1 : 1) * root * std::pow(10.0, -8 + 13 * unit(random)));
  const DensityTurns turns = law.densityTurns(scale);
  for (int i = 0; i < turns.count; ++i)
    for (int k = 0; k < 2000; ++k) {
      const Extended p = turns.at[i], away = (k % 2 ? -1 : 1) * std::pow(2.0, -29 + 20 * unit(random));
      points.push_back(p == 0 ? away * root : p * (1 + away));
    }
  return points;
}

TEST(TermLeaps, EveryLawsTermsStayWithinTheirStatedErrorOfTheDensity) {
  std::mt19937_64 random(37);
  for (const Distribution* law : LawsWithTerms())
    for (const LawScale scale : kShapeScales) {
      Extended worst = 0;
      for (Extended x : ShapePoints(*law, scale, random)) {
        const Extended density = QuadLawDensity(*law, x, scale);
        if (!(Fabs(density) <= std::numeric_limits<Extended>::max())) continue;
        const Extended term = law->theoryTerm(x, scale);
        const Extended excess = Fabs(term - density) - kTermFloor;
        if (excess > 0) worst = std::max(worst, excess / Fabs(density));
      }
      EXPECT_LE(worst, static_cast<Extended>(law->termError))
          << law->name << " sigma " << scale.sigma << " s2 " << scale.sigmaSquared << ": "
          << static_cast<double>(worst);
    }
}

TEST(TermLeaps, EveryLawsDensityIsMonotoneAndOfOneSignBetweenItsTurns) {
  std::mt19937_64 random(41);
  for (const Distribution* law : LawsWithTerms())
    for (const LawScale scale : kShapeScales) {
      HistogramAxis axis;
      axis.law = law;
      axis.sigma = scale.sigma;
      axis.sigmaSquared = scale.sigmaSquared;
      const TermLeaps leaps(axis);
      const DensityTurns turns = law->densityTurns(scale);
      ASSERT_LE(turns.count, 4) << law->name;
      for (int i = 1; i < turns.count; ++i) ASSERT_LT(turns.at[i - 1], turns.at[i]) << law->name;
      std::vector<std::vector<Extended>> pieces(turns.count + 1);
      for (Extended x : ShapePoints(*law, scale, random))
        if (leaps.PieceOf(x) >= 0) pieces[leaps.PieceOf(x)].push_back(x);
      for (std::size_t p = 0; p < pieces.size(); ++p) {
        std::vector<Extended>& xs = pieces[p];
        std::sort(xs.begin(), xs.end());
        const std::string where = std::string(law->name) + " sigma " + std::to_string(scale.sigma) + " s2 " +
                                  std::to_string(scale.sigmaSquared) + " piece " +
                                  std::to_string(p);
        int rises = 0, falls = 0;
        for (std::size_t k = 0; k < xs.size(); ++k) {
          const Extended term = law->theoryTerm(xs[k], scale);
          if (IsNan(term)) continue;
          EXPECT_EQ(SignBit(term), SignBit(law->theoryTerm(xs[0], scale))) << where;
          if (k == 0) continue;
          const Extended before = QuadLawDensity(*law, xs[k - 1], scale);
          const Extended now = QuadLawDensity(*law, xs[k], scale);
          rises += now > before;
          falls += now < before;
          EXPECT_TRUE(now == 0 || before == 0 || SignBit(now) == SignBit(before)) << where;
        }
        EXPECT_TRUE(rises == 0 || falls == 0) << where << ": " << rises << " rises, " << falls << " falls";
      }
    }
}

TEST(TermLeaps, LeapOnlyWhereEveryTermOnTheWayDoesTheSame) {
  // Segments as the sums meet them, for every law: any start (also just
  // clear of a turning point), step and cell; a leap that is taken must equal
  // the terms added one by one, each inside the window the leap assumed.
  std::mt19937_64 random(43);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Distribution* law : LawsWithTerms()) {
    int taken = 0, still = 0;
    for (int trial = 0; trial < 6000; ++trial) {
      const LawScale scale = std::vector<LawScale>{ScaleOf(2), ScaleOf(1), ScaleOf(3), {-2, -4}, ScaleOf(10)}[trial % 5];
      const int32_t sigmaSquared = scale.sigmaSquared;
      const double sign = (trial / 5) % 2 ? -1.0 : 1.0;
      HistogramAxis axis;
      axis.law = law;
      axis.sigma = scale.sigma;
      axis.drawCount = std::vector<uint32_t>{2000, 200000, 2000000}[trial % 3];
      axis.first = trial % 2;
      axis.width = sign * std::pow(10.0, (trial % 11 == 0 ? -9 : -2) + 2 * unit(random));
      axis.sigmaSquared = sigmaSquared;
      const TermLeaps leaps(axis);
      const DensityTurns turns = law->densityTurns(scale);
      const double reach = 40 * std::sqrt(std::abs(sigmaSquared));
      Extended start = sign * unit(random) * reach * (trial % 7 == 0 ? 200 : 1.1);
      if (trial % 4 == 0 && turns.count > 0) {
        const Extended p = turns.at[trial / 4 % turns.count];
        start = p + (p == 0 ? 1 : p) * sign * std::pow(2.0, -29 + 8 * unit(random));
      }
      const uint64_t k0 = static_cast<uint64_t>(unit(random) * (leaps.Pairs() - 1));
      const uint64_t length = std::min<uint64_t>(uint64_t{2} << (trial % 14), leaps.Pairs() - k0);
      const Extended xa = leaps.Point(start, k0), xb = leaps.Point(start, k0 + length - 1);
      if (leaps.PieceOf(xa) < 0 || leaps.PieceOf(xa) != leaps.PieceOf(xb)) continue;
      const Extended ta = leaps.Term(xa), tb = leaps.Term(xb);
      // Cells from small to large, as the sum of earlier terms, and zeros.
      float cell = static_cast<float>(ta * std::pow(2.0, 30 * unit(random)) * (unit(random) < 0.1 ? -1 : 1));
      if (trial % 13 == 0) cell = trial % 2 ? 0.0f : -0.0f;
      const float leapt = leaps.Leap(cell, ta, tb, length);
      if (leapt != leapt) continue;
      (Pattern(leapt) == Pattern(cell) ? still : taken)++;
      const Extended e = law->termError;
      const Extended low = std::min(Fabs(ta), Fabs(tb)) * (1 - 2 * e) - 2 * kTermFloor;
      const Extended high = std::max(Fabs(ta), Fabs(tb)) * (1 + 3 * e) + 3 * kTermFloor;
      float expected = cell;
      for (uint64_t k = k0; k < k0 + length; ++k) {
        const Extended term = leaps.Term(leaps.Point(start, k));
        ASSERT_GE(Fabs(term), low) << law->name << " trial " << trial;
        ASSERT_LE(Fabs(term), high) << law->name << " trial " << trial;
        ASSERT_EQ(SignBit(term), SignBit(ta)) << law->name << " trial " << trial;
        expected = AddTerm(expected, term);
      }
      ASSERT_EQ(Pattern(leapt), Pattern(expected))
          << law->name << " trial " << trial << " cell " << cell << " length " << length;
    }
    EXPECT_GT(taken, 1000) << law->name;
    EXPECT_GT(still, 100) << law->name;
  }
}

TEST(TermLeaps, WindowsWidenByTheLawsError) {
  // Ends whose exact terms lie clear of a window edge by more than the edge
  // margin but less than a coarse law's error: terms on the way, off by that
  // error, could round either way, so only a fine law may leap.
  const Extended u = 0x1p-23;  // the spacing above a cell of 1
  const double coarse = 0x1p-24, fine = 0x1p-46;
  for (Extended t : {(Extended(1.5) - 3 * coarse) * u, Extended(0.5) * (1 + coarse) * u}) {
    EXPECT_TRUE(IsNan(TermLeap(1.0f, t, t, 4, coarse))) << static_cast<double>(t / u);
    EXPECT_FALSE(IsNan(TermLeap(1.0f, t, t, 4, fine))) << static_cast<double>(t / u);
  }
}

TEST(TermLeaps, SignedZeroCellsMeetTinyTermsAsTheExactSumsDo) {
  // m = 0: the cell stays, but -0 meets + terms as +0, and +0 meeting -
  // terms is left to the terms one by one.
  for (float cell : {0.0f, -0.0f, 1.0f, -1.0f})
    for (Extended t : {ExtendedLiteral(1e-300L), ExtendedLiteral(-1e-300L), Extended(0.0), Extended(-0.0)}) {
      const float leapt = TermLeap(cell, t, t, 1000, 0x1p-46);
      float expected = cell;
      for (int k = 0; k < 1000; ++k) expected = AddTerm(expected, t);
      if (leapt == leapt) {
        EXPECT_EQ(Pattern(leapt), Pattern(expected)) << cell << " + " << static_cast<double>(t);
      } else {
        EXPECT_TRUE((cell == 0 && !SignBit(cell) && SignBit(t)) || (cell != 0 && SignBit(cell) != SignBit(t)))
            << cell << " + " << static_cast<double>(t);
      }
    }
}

// ---------------------------------------------------------------------------
// Whole bin passes: the fast form against the plain one.

struct AxisCase {
  std::vector<float> samples;  // the pair store
  double width;
  float minimum;
  const Distribution* law;
  int32_t sigmaSquared;
  uint32_t bins;
};

struct Cells {
  std::vector<float> hist, theory;
};

HistogramAxis AxisFor(const AxisCase& c, uint32_t first, Cells& cells) {
  cells.hist.assign(c.bins, -7.0f);  // garbage the passes must overwrite
  cells.theory.assign(c.bins, -7.0f);
  HistogramAxis axis;
  axis.samples = c.samples.data();
  axis.drawCount = static_cast<uint32_t>(c.samples.size() - 1);
  axis.first = first;
  axis.width = c.width;
  axis.minimum = c.minimum;
  axis.law = c.law;
  axis.sigmaSquared = c.sigmaSquared;
  axis.hist = cells.hist.data();
  axis.theory = cells.theory.data();
  axis.bins = c.bins;
  return axis;
}

void ExpectSameCells(const Cells& fast, const Cells& plain, const std::string& what) {
  ASSERT_EQ(fast.hist.size(), plain.hist.size());
  for (std::size_t i = 0; i < plain.hist.size(); ++i) {
    ASSERT_EQ(Pattern(fast.hist[i]), Pattern(plain.hist[i])) << what << " hist " << i;
    ASSERT_EQ(Pattern(fast.theory[i]), Pattern(plain.theory[i])) << what << " theory " << i;
  }
}

// The baseline unit always, and each wider one this processor has.
std::vector<VectorUnit> Units() {
  std::vector<VectorUnit> units = {VectorUnit::Baseline};
  if (BestVectorUnit() != VectorUnit::Baseline) units.push_back(VectorUnit::Avx2);
  if (BestVectorUnit() == VectorUnit::Avx512) units.push_back(VectorUnit::Avx512);
  return units;
}

std::string NameOf(VectorUnit unit) { return std::string(" ") + VectorUnitName(unit); }

// A distribution with terms but no fast form of its sums: the Rayleigh terms
// summed as any such law's are, each call noting the thread it runs on. A thread's
// first term waits (up to 20 s) until `termThreadsWanted` threads have
// begun, so sums kept on one thread fail the test instead of passing by luck.
std::mutex termThreadsLock;
std::condition_variable termThreadsGrew;
std::set<std::thread::id> termThreads;
std::size_t termThreadsWanted = 0;

Extended RecordedRayleighTerm(Extended x, LawScale scale) {
  std::unique_lock<std::mutex> hold(termThreadsLock);
  if (termThreads.insert(std::this_thread::get_id()).second) {
    termThreadsGrew.notify_all();
    termThreadsGrew.wait_for(hold, std::chrono::seconds(20),
                             [] { return termThreads.size() >= termThreadsWanted; });
  }
  hold.unlock();
  return kRayleigh.theoryTerm(x, scale);
}

constexpr Distribution PlainRayleigh() {
  Distribution law = kRayleigh;
  law.name = "plain-rayleigh";
  law.theoryTerm = RecordedRayleighTerm;
  law.fastTheory = FastTheory::None;
  return law;
}
const Distribution kPlainRayleigh = PlainRayleigh();

// Every listed distribution, the Rayleigh terms without their fast form and
// a law of another shape.
std::vector<const Distribution*> Laws() {
  std::vector<const Distribution*> laws;
  for (const Distribution& law : kDistributions) laws.push_back(&law);
  AddTestLaw(laws, kPlainRayleigh);
  AddTestLaw(laws, glimbo::testing::kExponentialLaw);
  return laws;
}

void ExpectFastEqualsPlain(const AxisCase& c, const std::string& what) {
  for (uint32_t first : {0u, 1u}) {
    Cells plain;
    ReferenceBinPass(AxisFor(c, first, plain));
    for (VectorUnit unit : Units()) {
      Cells fast1, fast3;
      const HistogramAxis one = AxisFor(c, first, fast1);
      CountBins(one);
      TheorySums({&one, 1}, 1, unit);
      const HistogramAxis three = AxisFor(c, first, fast3);
      CountBins(three);
      TheorySums({&three, 1}, 3, unit);
      const std::string where = what + " first " + std::to_string(first) + NameOf(unit);
      ExpectSameCells(fast1, plain, where);
      ExpectSameCells(fast3, plain, where + " 3 threads");
    }
  }
}

std::vector<float> AwkwardSamples() {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> v = {0.0f, -0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 7.5f, 7.4999995f, -0.25f, nan,
                          inf,  -inf,  1e-45f, 3e38f, 0.1f, 0.2f, 0.3f, 2.9f, 3.0f, 3.0000002f};
  std::mt19937 random(5);
  std::uniform_real_distribution<float> spread(-1.0f, 9.0f);
  for (int k = 0; k < 300; ++k) v.push_back(k % 17 == 0 ? nan : spread(random));
  v.push_back(0.0f);  // the unused last cell
  return v;
}

TEST(FastBinPasses, EqualThePlainPassesOnAwkwardSamplesAndWidths) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<float> samples = AwkwardSamples();
  int n = 0;
  for (double width : {0.25, 0.1, 1.0 / 3, 7.5 / 29, 5e-324, 1e-300, 1e30, inf, -inf, nan, 0.0, -0.0,
                       -0.1})
    for (uint32_t bins : {0u, 1u, 2u, 30u})
      for (const Distribution* law : Laws())
        ExpectFastEqualsPlain({samples, width, -0.5f, law, 4, bins},
                              "case " + std::to_string(n++));
}

TEST(FastBinPasses, EqualThePlainPassesForAnyScaleAndStart) {
  const std::vector<float> samples = AwkwardSamples();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  int n = 0;
  for (int32_t sigmaSquared : {4, 1, 0, -4, -2147479015, 2147395600, 100})
    for (float minimum : {0.0f, 0.0005f, -3.0f, 1e30f, nan, 2147483648.0f})
      for (double width : {0.3, -0.3, 1e-3, 12.0})
        for (const Distribution* law : Laws())
          ExpectFastEqualsPlain({samples, width, minimum, law, sigmaSquared, 12},
                                "case " + std::to_string(n++));
}

// Counts large enough to be shared out in pieces (two axes of 300,000
// values, pieces of 131,072): the cells of the plain passes for every
// width, awkward values among the others, on any number of threads.
TEST(FastBinPasses, CountInPiecesOnAnyNumberOfThreads) {
  std::vector<float> samples = AwkwardSamples();
  samples.pop_back();
  std::mt19937 random(11);
  std::uniform_real_distribution<float> spread(-1.0f, 9.0f);
  while (samples.size() < 600000) samples.push_back(spread(random));
  samples.push_back(0.0f);  // the unused last cell
  for (double width : {0.3, 1e-3, HUGE_VAL, -0.3, std::nan("")}) {
    const AxisCase c{samples, width, 0.0f, &kUniform, 4, 40};
    Cells plainX, plainZ;
    ReferenceBinPass(AxisFor(c, 0, plainX));
    ReferenceBinPass(AxisFor(c, 1, plainZ));
    for (unsigned threads : {1u, 2u, 3u, 15u}) {
      Cells fastX, fastZ;
      FastBinPasses(AxisFor(c, 0, fastX), AxisFor(c, 1, fastZ), threads, VectorUnit::Baseline);
      const std::string what = "width " + std::to_string(width) + ", " + std::to_string(threads) + " threads";
      ExpectSameCells(fastX, plainX, what + " X");
      ExpectSameCells(fastZ, plainZ, what + " Z");
    }
  }
}

// A bin of more than 2^24 members: the float count stops where adding one
// no longer changes it, and the whole counts give the same cell.
TEST(FastBinPasses, WholeCountsGiveTheCellsOfTheFloatCount) {
  const std::vector<uint32_t> counts = {0, 1, 16777215, 16777216, 16777217, 20000001};
  std::vector<float> cells(counts.size());
  std::vector<float> samples(2, 0.0f);
  HistogramAxis axis;
  axis.samples = samples.data();
  axis.drawCount = 50000000;
  axis.hist = cells.data();
  axis.bins = static_cast<uint32_t>(counts.size());
  CellsFromCounts(axis, counts.data());
  float cell = 0.0f;
  uint32_t counted = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    for (; counted < counts[i]; ++counted) cell = CountOne(cell);
    EXPECT_EQ(Pattern(cells[i]), Pattern(PerPair(cell, axis.drawCount))) << counts[i];
  }
}

TEST(FastBinPasses, GiveTheSameCellsOnAnyNumberOfThreads) {
  // Enough terms (20000 pairs x 40 bins) for the threads to share them.
  std::vector<float> samples;
  std::mt19937 random(9);
  std::weibull_distribution<float> rayleigh(2.0f, 2.0f * std::sqrt(2.0f));
  for (int k = 0; k < 40000; ++k) samples.push_back(rayleigh(random));
  samples.push_back(0.0f);
  for (const Distribution* law : Laws()) {
    const AxisCase c{samples, 0.3, 0.001f, law, 4, 40};
    Cells plain;
    ReferenceBinPass(AxisFor(c, 1, plain));
    for (VectorUnit unit : Units())
      for (unsigned threads : {1u, 2u, 3u, 8u, 15u}) {
        Cells fast;
        const HistogramAxis axis = AxisFor(c, 1, fast);
        termThreads.clear();
        termThreadsWanted = std::min(threads, 2u);
        FastBinPasses(axis, axis, threads, unit);
        termThreadsWanted = 0;
        ExpectSameCells(fast, plain, std::string(law->name) + " " + std::to_string(threads) + " threads" + NameOf(unit));
        // The plain sums ran side by side on the threads asked for.
        if (law == &kPlainRayleigh) {
          EXPECT_GE(termThreads.size(), std::min(threads, 2u));
          EXPECT_LE(termThreads.size(), threads);
        }
      }
  }
}

TEST(FastBinPasses, CountsStopAtTheLargestExactFloat) {
  // 16777218 pairs in one bin: the 32-bit cell stops at 2^24.
  AxisCase c{std::vector<float>(2 * 16777218 + 1, 0.5f), 1.0, 0.0f, &kUniform, 4, 1};
  Cells plain, fast;
  ReferenceBinPass(AxisFor(c, 0, plain));
  const HistogramAxis axis = AxisFor(c, 0, fast);
  CountBins(axis);
  EXPECT_EQ(plain.hist[0], PerPair(16777216.0f, 2 * 16777218));
  EXPECT_EQ(Pattern(fast.hist[0]), Pattern(plain.hist[0]));
}

// ---------------------------------------------------------------------------
// Whole runs: every field, every cell and the bound.

struct RunCase {
  const char* name;
  const char* multiplier;
  const char* seed;
  const char* points;
  const char* sigma;
  const char* bins;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// The X and the Z pass do not meet, so each list choice (every distribution,
// and no selection) is run on both axes at once, and once beside the next
// choice: twice as many pairs as choices, not their square.
using AxisLaws = std::pair<int, int>;  // the X and the Z list's choice

std::vector<AxisLaws> AxisChoicePairs() {
  std::vector<int> choices = {kNoItemIndex};
  for (const Distribution& law : kDistributions) choices.push_back(law.listIndex);
  std::vector<AxisLaws> pairs;
  for (std::size_t k = 0; k < choices.size(); ++k) {
    pairs.emplace_back(choices[k], choices[k]);
    pairs.emplace_back(choices[k], choices[(k + 1) % choices.size()]);
  }
  return pairs;
}

std::string ChoiceName(int index) {
  return index == kNoItemIndex ? "none" : DistributionOf(index).name;
}

class FastRun : public ::testing::TestWithParam<std::tuple<RunCase, AxisLaws>> {};

TEST_P(FastRun, EqualsThePlainRun) {
  const auto& [c, laws] = GetParam();
  const auto [lawX, lawZ] = laws;
  PanelModel fastPanel(","), plainPanel(","), baselinePanel(","), avx2Panel(",");
  for (PanelModel* p : {&fastPanel, &plainPanel, &baselinePanel, &avx2Panel}) {
    p->SetText(Field::Edit1, c.multiplier);
    p->SetText(Field::Edit2, c.seed);
    p->SetText(Field::Edit3, c.points);
    p->SetText(Field::Edit10, c.sigma);
    p->SetText(Field::Edit11, c.bins);
    p->SetItemIndex(List::ComboBox1, lawX);
    p->SetItemIndex(List::ComboBox3, lawZ);
  }
  SampleStore fast, plain, baseline, avx2, oneWorker;
  {
    // On every processor of the machine, however the tests were started.
    const glimbo::testing::EveryProcessor all;
    ComputeHistogram(fastPanel, fast);
  }
  // The same run with every step on one worker, as under `taskset -c 0`.
  PanelModel oneWorkerPanel = fastPanel;
  {
    const glimbo::testing::OneProcessor one;
    ASSERT_TRUE(one.Held());
    ComputeHistogram(oneWorkerPanel, oneWorker);
  }
  ComputeHistogramReference(plainPanel, plain);
  RunHistogramAnalysis(baselinePanel, baseline,
                       [](const HistogramAxis& x, const HistogramAxis& z, const ProgressStage&) {
                         FastBinPasses(x, z, DefaultBinThreads(), VectorUnit::Baseline);
                       });
  // The unit between the widest and the baseline, where there is one.
  const VectorUnit middle = Units().size() == 3 ? VectorUnit::Avx2 : VectorUnit::Baseline;
  RunHistogramAnalysis(avx2Panel, avx2,
                       [middle](const HistogramAxis& x, const HistogramAxis& z, const ProgressStage&) {
                         FastBinPasses(x, z, DefaultBinThreads(), middle);
                       });
  for (int f = 1; f <= kFieldCount; ++f) {
    EXPECT_EQ(oneWorkerPanel.Text(static_cast<Field>(f)), fastPanel.Text(static_cast<Field>(f))) << f;
    EXPECT_EQ(fastPanel.Text(static_cast<Field>(f)), plainPanel.Text(static_cast<Field>(f))) << f;
    EXPECT_EQ(baselinePanel.Text(static_cast<Field>(f)), plainPanel.Text(static_cast<Field>(f))) << f;
    EXPECT_EQ(avx2Panel.Text(static_cast<Field>(f)), plainPanel.Text(static_cast<Field>(f))) << f;
  }
  EXPECT_EQ(fast.DrawCount, plain.DrawCount);
  ASSERT_EQ(fast.Samples.size(), plain.Samples.size());
  ASSERT_EQ(oneWorker.Samples.size(), fast.Samples.size());
  for (std::size_t i = 0; i < fast.Samples.size(); ++i)
    ASSERT_EQ(Pattern(fast.Samples[i]), Pattern(oneWorker.Samples[i])) << i;
  ASSERT_EQ(fast.HistX.size(), plain.HistX.size());
  for (std::size_t i = 0; i < plain.HistX.size(); ++i) {
    ASSERT_EQ(Pattern(oneWorker.HistX[i]), Pattern(fast.HistX[i])) << i;
    ASSERT_EQ(Pattern(oneWorker.HistZ[i]), Pattern(fast.HistZ[i])) << i;
    ASSERT_EQ(Pattern(oneWorker.TheoryX[i]), Pattern(fast.TheoryX[i])) << i;
    ASSERT_EQ(Pattern(oneWorker.TheoryZ[i]), Pattern(fast.TheoryZ[i])) << i;
    ASSERT_EQ(Pattern(fast.HistX[i]), Pattern(plain.HistX[i])) << i;
    ASSERT_EQ(Pattern(fast.TheoryX[i]), Pattern(plain.TheoryX[i])) << i;
    ASSERT_EQ(Pattern(fast.HistZ[i]), Pattern(plain.HistZ[i])) << i;
    ASSERT_EQ(Pattern(fast.TheoryZ[i]), Pattern(plain.TheoryZ[i])) << i;
    ASSERT_EQ(Pattern(baseline.TheoryX[i]), Pattern(plain.TheoryX[i])) << i;
    ASSERT_EQ(Pattern(baseline.TheoryZ[i]), Pattern(plain.TheoryZ[i])) << i;
    ASSERT_EQ(Pattern(avx2.TheoryX[i]), Pattern(plain.TheoryX[i])) << i;
    ASSERT_EQ(Pattern(avx2.TheoryZ[i]), Pattern(plain.TheoryZ[i])) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FastRun,
    ::testing::Combine(
        ::testing::Values(RunCase{"Defaults", "4345", "0,2323", "1000", "2", "30"},
                          RunCase{"ManyBins", "4345", "0,2323", "20000", "3", "100"},
                          RunCase{"ManyPairs", "4345", "0,7", "60000", "2", "30"},
                          // Enough pairs for each axis's count on a thread of its own.
                          RunCase{"PairsForEveryThread", "4345", "0,2323", "140000", "2", "20"},
                          RunCase{"WideScale", "4345", "0,2323", "5000", "1000", "17"},
                          RunCase{"NegativeScale", "4345", "0,2323", "3000", "-2", "30"},
                          RunCase{"WrappedScale", "4345", "0,2323", "3000", "46341", "30"},
                          RunCase{"ZeroSquare", "4345", "0,2323", "300", "65536", "30"},
                          RunCase{"ZeroScale", "4345", "0,2323", "300", "0", "30"},
                          RunCase{"NegativeStates", "-4345", "0,2323", "3000", "2", "30"},
                          RunCase{"AllZero", "4345", "0", "500", "2", "30"},
                          RunCase{"OneBin", "4345", "0,2323", "1000", "2", "1"},
                          RunCase{"TwoBins", "4345", "0,2323", "1000", "2", "2"},
                          RunCase{"NoBins", "4345", "0,2323", "1000", "2", "0"},
                          RunCase{"OnePoint", "4345", "0,2323", "1", "2", "30"},
                          RunCase{"OnePair", "4345", "0,2323", "2", "2", "30"},
                          RunCase{"FewPairsManyBins", "4345", "0,2323", "50", "2", "3000"}),
        ::testing::ValuesIn(AxisChoicePairs())),
    [](const ::testing::TestParamInfo<FastRun::ParamType>& info) {
      const AxisLaws& laws = std::get<1>(info.param);
      return std::string(std::get<0>(info.param).name) + "_" + ChoiceName(laws.first) + "_" +
             ChoiceName(laws.second);
    });


}  // namespace
}  // namespace glimbo::stats
