// Every distribution of the axis lists against its own probabilities, the
// way GSL tests its samplers: a run's sample of a million pairs, binned, each
// bin within five standard deviations (or two counts) of what the
// distribution expects; and the run's normalised histogram against the same
// counts normalised by the rule of the distribution's theory: a histogram
// compared with a flat level is halved, one compared with a density is not.
// Then every distribution's theory cells against its own density, the
// derivative of the same probabilities, and the density a law states (which
// its terms are held to) against that derivative, scale and all.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "stats/distributions/distributions.h"
#include "stats/extended_math.h"
#include "stats/number_text.h"
#include "stats/soft_extended_math.h"
#include "stats/histogram/histogram.h"
#include "stats/histogram/reference.h"
#include "stats/panel_model.h"
#include "stats/rayleigh_values.h"
#include "tests/support/quad_math.h"

namespace glimbo::stats {
namespace {

constexpr int kBins = 30;
constexpr double kPairs = 1000000;

struct AxisCounts {
  std::vector<double> counts;
  double width;
};

// The axis's values (X at even, Z at odd cells) in the run's bins,
// i w <= v < (i + 1) w from 0, w = (max - min) / (bins - 1).
// (After the run DrawCount holds the last bin; the pairs fill all but the
// last cell of Samples.)
AxisCounts CountAxis(const SampleStore& store, uint32_t first) {
  const std::size_t values = store.Samples.size() - 1;
  float maximum = -INFINITY, minimum = INFINITY;
  for (std::size_t j = first; j < values; j += 2) {
    maximum = std::max(maximum, store.Samples[j]);
    minimum = std::min(minimum, store.Samples[j]);
  }
  AxisCounts axis{std::vector<double>(kBins, 0.0),
                  static_cast<double>((static_cast<Extended>(maximum) - minimum) / (kBins - 1))};
  for (std::size_t j = first; j < values; j += 2) {
    const Extended v = store.Samples[j];
    for (int i = 0; i < kBins; ++i)
      if (static_cast<Extended>(i) * axis.width <= v && v < static_cast<Extended>(i + 1) * axis.width)
        ++axis.counts[i];
  }
  return axis;
}

class DistributionFit : public ::testing::TestWithParam<int> {
protected:
  const Distribution& Law() const { return kDistributions[GetParam()]; }

  void SetUp() override {
    panel_.SetText(Field::Edit3, "1000001");
    panel_.SetText(Field::Edit11, std::to_string(kBins));
    panel_.SetItemIndex(List::ComboBox1, Law().listIndex);
    panel_.SetItemIndex(List::ComboBox3, Law().listIndex);
    ComputeHistogram(panel_, store_);
  }

  PanelModel panel_{","};
  SampleStore store_;
};

// A law with terms states its density's shape and its terms' error, which
// its sums' leaps rest on. Checked here rather than by a static_assert: with
// GCC's sanitizers a function's address is no constant expression.
// The exact Rayleigh sequence, whatever the build's fast way.
float ExactRayleighValue(Extended state, int32_t sigma) {
  return static_cast<float>(Sqrt(ExtendedLn(state) * -2.0) * static_cast<Extended>(sigma));
}

// States across the shortcut's range, next to its ends and next to 1.
std::vector<Extended> ShortcutStates() {
  std::mt19937_64 random(35);
  std::vector<Extended> states = {Extended(0x1p-1000), Extended(1 - 0x1p-8), Extended(0.5), Extended(0.25),
                                  NextAfter(Extended(1 - 0x1p-8), 0.0), NextAfter(Extended(0x1p-1000), 1.0),
                                  NextAfter(Extended(1 - 0x1p-8), 1.0), NextAfter(Extended(1.0), 0.0),
                                  Extended(1.0)};
  for (int k = 0; k < 300000; ++k) {
    const Extended u = Extended(random() | 1) * 0x1p-64;
    states.push_back(k % 3 == 0 ? Ldexp(u, -static_cast<int>(random() % 990)) : u);
    // Next to 1, where the states' logarithms are small.
    if (k % 3 == 1) states.push_back(1 - Ldexp(u, -8 - static_cast<int>(random() % 56)));
  }
  return states;
}

// What the double shortcut of the Rayleigh value rests on: the C library's
// log within 1 ulp of the 113-bit one, and the float it settles on the
// exact sequence's, on states across its range and next to its ends.
TEST(RayleighValue, TheSureShortcutIsTheExactSequencesFloat) {
  const std::vector<Extended> states = ShortcutStates();
  double worstLog = 0, worstLog1p = 0;
  int sure = 0;
  for (const Extended s : states) {
    const double d = static_cast<double>(s);
    const Quad reference = testing::kQuadMath.log(static_cast<Quad>(d));
    worstLog = std::max(worstLog, std::fabs(static_cast<double>((static_cast<Quad>(std::log(d)) - reference) / reference)));
    if (const double t = static_cast<double>(s - 1); t != 0 && t > -0x1p-8) {
      // 1 + t is a multiple of 2^-64 below 1, exact in 113 bits.
      const Quad exact = testing::kQuadMath.log(1 + static_cast<Quad>(t));
      worstLog1p = std::max(worstLog1p, std::fabs(static_cast<double>((static_cast<Quad>(std::log1p(t)) - exact) / exact)));
    }
    for (const int32_t sigma : {1, 2, -3, 46341, 2147483647, -2147483647 - 1}) {
      float value;
      if (!SureRayleighValue(s, sigma, value)) continue;
      ++sure;
      ASSERT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(ExactRayleighValue(s, sigma)))
          << static_cast<double>(s) << " sigma " << sigma;
    }
  }
  EXPECT_LE(worstLog, 0x1p-52);
  EXPECT_LE(worstLog1p, 0x1p-52);
  // Almost every value takes it; the x87 build leaves the quarter of the
  // states next to 1 to its own logarithm.
  EXPECT_GT(sure, static_cast<int>(states.size()) * (GLIMBO_SOFT_EXTENDED ? 5 : 4));
}

// Many values at once, on every vector unit this processor has: each the
// exact sequence's float, wherever it lies among the others (a stride of
// three leaves the cells between alone), for blocks of states the shortcut
// takes, blocks it takes none of (zeros, negatives, states next to 1) and a
// count that ends inside a vector. The vectors' logarithm is held to the
// 4 ulp (2^-50 relative) that the values' test allows it.
TEST(RayleighValue, ManyAtOnceAreTheExactSequencesFloats) {
  std::vector<Extended> states = ShortcutStates();
  states.insert(states.begin() + 1000, 130, Extended(0.0));
  states.insert(states.begin() + 5000, 70, Extended(-0.25));
  states.insert(states.begin() + 9000, 90, 1 - Extended(0x1p-20));
  states.resize(states.size() / 8 * 8 - 3);
  for (const VectorUnit unit : {VectorUnit::Baseline, VectorUnit::Avx2, VectorUnit::Avx512}) {
    if (unit > BestVectorUnit()) continue;
    SCOPED_TRACE(VectorUnitName(unit));
    // One value at a time (the software build's logarithm takes a
    // microsecond), only the blocks and the strides are to be shown.
    const uint32_t count = static_cast<uint32_t>(RayleighValuesVectorised(unit) ? states.size() : 20003);
    if (RayleighValuesVectorised(unit)) {
      std::vector<double> doubles, logs(count / 8 * 8);
      for (uint32_t k = 0; k < logs.size(); ++k) {
        const double d = static_cast<double>(states[k]);
        doubles.push_back(d > 0 ? d : 0.5);
      }
      VectorLogs(doubles.data(), static_cast<uint32_t>(logs.size()), logs.data(), unit);
      double worst = 0;
      for (std::size_t k = 0; k < logs.size(); ++k) {
        const Quad reference = testing::kQuadMath.log(static_cast<Quad>(doubles[k]));
        if (reference == 0) continue;
        const Quad error = (logs[k] - reference) / reference;
        worst = std::max(worst, static_cast<double>(error < 0 ? -error : error));
      }
      EXPECT_LE(worst, 0x1p-50);
    }
    for (const int32_t sigma : {2, -3, 2147483647}) {
      std::vector<float> cells(count);
      RayleighValues(states.data(), count, 1, sigma, cells.data(), unit);
      constexpr float kUntouched = 12345.0f;
      std::vector<Extended> spread(std::size_t{count} * 3, Extended(0.5));
      std::vector<float> spreadCells(spread.size(), kUntouched);
      for (uint32_t k = 0; k < count; ++k) spread[std::size_t{k} * 3 + 1] = states[k];
      RayleighValues(spread.data() + 1, count, 3, sigma, spreadCells.data() + 1, unit);
      for (uint32_t k = 0; k < count; ++k) {
        const uint32_t exact = std::bit_cast<uint32_t>(ExactRayleighValue(states[k], sigma));
        ASSERT_EQ(std::bit_cast<uint32_t>(cells[k]), exact) << static_cast<double>(states[k]) << " sigma " << sigma;
        ASSERT_EQ(std::bit_cast<uint32_t>(spreadCells[std::size_t{k} * 3 + 1]), exact) << k;
        ASSERT_EQ(spreadCells[std::size_t{k} * 3], kUntouched) << k;
        ASSERT_EQ(spreadCells[std::size_t{k} * 3 + 2], kUntouched) << k;
      }
    }
  }
}

// A state whose Rayleigh value lies so close to the point halfway between
// two floats (2.40069318 and the next, 2.40069342, with sigma 2) that the
// last bit of its extended logarithm decides between them. glimbo-cli shows
// it with every state equal to the seed:
//   histogram --multiplier 1 --seed 0.4865497903941977097792923739882908762411
//             --x rayleigh --z rayleigh --sigma 2 --decimal-separator .
// The software build's logarithm is correctly rounded and gives the lower
// float; the x87 unit's last bit is its maker's (this project's AMD
// processors give the upper one), and the x87 build follows it.
TEST(RayleighValue, AValueOnTheEdgeOfAFloatFollowsTheLogarithmsLastBit) {
  const Extended state = TextToReal("0.4865497903941977097792923739882908762411", ".");
  const float lower = 0x1.3349eap+1f, upper = 0x1.3349ecp+1f;
  const float value = RayleighValue(state, ScaleOf(2));
  const SoftExtended nearest = SoftLn(SoftExtended::FromBits(SignExponentOf(state), SignificandOf(state)));
  const Extended ln = ExtendedLn(state);
  const bool correctlyRounded =
      SignificandOf(ln) == nearest.Significand() && SignExponentOf(ln) == nearest.SignExponent();
  EXPECT_EQ(value, correctlyRounded ? lower : upper);
  EXPECT_TRUE(correctlyRounded || !GLIMBO_SOFT_EXTENDED);
}

TEST(Distributions, EveryLawWithTermsStatesItsShapeAndError) {
  for (const Distribution& d : kDistributions) {
    if (d.theoryTerm == nullptr) continue;
    EXPECT_NE(d.density, nullptr) << d.name;
    EXPECT_NE(d.densityTurns, nullptr) << d.name;
    EXPECT_GT(d.termError, 0) << d.name;
  }
}

// The density a law with terms states is the derivative of its F, with F's
// normalisation: a density of the wrong scale or factor, however well its
// terms follow it, fails here. Central differences of F at its quantiles.
TEST(Distributions, EveryStatedDensityIsTheDerivativeOfItsF) {
  const QuadMath& quad = testing::kQuadMath;
  for (const Distribution& d : kDistributions) {
    if (d.theoryTerm == nullptr || d.density == nullptr) continue;
    for (const int32_t sigma : {2, 3, 7, 100}) {
      const LawScale scale = ScaleOf(sigma);
      for (int k = 1; k < 50; ++k) {
        const double x = d.quantile(k / 50.0, scale);
        const double h = 1e-5 * std::fabs(x);
        const double slope = (d.probabilityBelow(x + h, scale) - d.probabilityBelow(x - h, scale)) / (2 * h);
        const double density = static_cast<double>(d.density(x, scale, quad));
        EXPECT_NEAR(density / slope, 1, 1e-6) << d.name << " sigma " << sigma << " at F^-1(" << k << "/50) = " << x;
      }
    }
  }
}

TEST_P(DistributionFit, SampleFollowsTheDistributionsProbabilities) {
  const int32_t sigma = 2;  // the panel's default
  for (uint32_t first : {0u, 1u}) {
    const AxisCounts axis = CountAxis(store_, first);
    for (int i = 0; i < kBins; ++i) {
      const double p = Law().probabilityBelow((i + 1) * axis.width, ScaleOf(sigma)) -
                       Law().probabilityBelow(i * axis.width, ScaleOf(sigma));
      const double expected = kPairs * p;
      const double difference = std::fabs(axis.counts[i] - expected);
      if (p == 0) {
        EXPECT_EQ(axis.counts[i], 0) << Law().name << " axis " << first << " bin " << i;
      } else {
        EXPECT_TRUE(difference <= 2 || difference / std::sqrt(expected) <= 5)
            << Law().name << " axis " << first << " bin " << i << ": " << axis.counts[i]
            << " values, " << expected << " expected";
      }
    }
  }
}

TEST_P(DistributionFit, NormalisedHistogramFollowsTheRuleOfItsTheory) {
  const bool halved = Law().theoryTerm == nullptr;
  for (uint32_t first : {0u, 1u}) {
    const AxisCounts axis = CountAxis(store_, first);
    const auto [low, high] = std::minmax_element(axis.counts.begin(), axis.counts.end());
    const FloatArray& cells = first == 0 ? store_.HistX : store_.HistZ;
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(kBins));
    for (int i = 0; i < kBins; ++i) {
      const double expected = axis.counts[i] / (*high + *low) / (halved ? 2 : 1);
      EXPECT_NEAR(cells[i], expected, 1e-4 + 1e-3 * expected)
          << Law().name << " axis " << first << " bin " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Each, DistributionFit,
                         ::testing::Range(0, static_cast<int>(std::size(kDistributions))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kDistributions[info.param].name);
                         });

// The theory cell of bin i sums the distribution's rule at the run's pairs'
// points, which lie w / (2 pairs) apart over the first half of the bin below
// (from (i - 1) w + minimum, i - 1 taken unsigned). Their mean is the
// probability of that half bin over its width. The window shows the cells
// only divided by their largest + smallest one, so the cells are held to the
// density up to one factor per axis: each divided by its largest. Bin 0
// (whose points lie 2^32 - 1 widths up) is left to the histogram tests.
class DistributionTheory : public ::testing::TestWithParam<int> {
protected:
  const Distribution& Law() const { return kDistributions[GetParam()]; }
};

TEST_P(DistributionTheory, CellsFollowTheDensity) {
  using Run = void (*)(PanelFields&, SampleStore&);
  constexpr int kTheoryBins = 30;
  const Run fast = [](PanelFields& panel, SampleStore& store) { ComputeHistogram(panel, store); };
  for (Run run : {fast, Run{ComputeHistogramReference}})
    for (int32_t sigma : {2, 3}) {
      PanelModel panel(",");
      panel.SetText(Field::Edit3, "1001");
      panel.SetText(Field::Edit10, std::to_string(sigma));
      panel.SetText(Field::Edit11, std::to_string(kTheoryBins));
      panel.SetItemIndex(List::ComboBox1, Law().listIndex);
      panel.SetItemIndex(List::ComboBox3, Law().listIndex);
      SampleStore store;
      run(panel, store);
      const double pairs = (store.Samples.size() - 1) / 2;
      for (uint32_t first : {0u, 1u}) {
        float maximum = -INFINITY, minimum = INFINITY;
        for (std::size_t j = first; j + 1 < store.Samples.size(); j += 2) {
          maximum = std::max(maximum, store.Samples[j]);
          minimum = std::min(minimum, store.Samples[j]);
        }
        const double width = static_cast<double>(
            (static_cast<Extended>(maximum) - minimum) / (kTheoryBins - 1));
        std::vector<double> density(kTheoryBins);
        for (uint32_t i = 1; i < kTheoryBins; ++i) {
          const double start = (i - 1) * width + minimum;
          const double half = width / 2, end = start + half;
          density[i] =
              (Law().probabilityBelow(end, ScaleOf(sigma)) - Law().probabilityBelow(start, ScaleOf(sigma))) / half;
        }
        const FloatArray& cells = first == 0 ? store.TheoryX : store.TheoryZ;
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(kTheoryBins));
        const double largestDensity = *std::max_element(density.begin() + 1, density.end());
        const float largestCell = *std::max_element(cells.data() + 1, cells.data() + kTheoryBins);
        ASSERT_GT(largestDensity, 0);
        ASSERT_GT(largestCell, 0);
        for (int i = 1; i < kTheoryBins; ++i)
          EXPECT_NEAR(cells[i] / largestCell, density[i] / largestDensity, 2e-3)
              << Law().name << " sigma " << sigma << " axis " << first << " bin " << i << ", "
              << pairs << " pairs";
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Each, DistributionTheory,
                         ::testing::Range(0, static_cast<int>(std::size(kDistributions))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kDistributions[info.param].name);
                         });

}  // namespace
}  // namespace glimbo::stats
