// The fit verdicts: a sample small enough to work out by hand, the library's
// distributions at points with published values, and every law's F and
// F^-1 against each other and against its own transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/distributions/distributions.h"
#include "stats/fit_verdict.h"
#include "stats/goodness_of_fit.h"
#include "stats/panel_model.h"
#include "recording_progress.h"

namespace glimbo::stats {
namespace {

AxisValues Values(const std::vector<float>& v) { return {v.data(), v.size(), 1}; }

// Eight values against uniform [0, 1) with B = 4, n / B = 2:
//   bins [0, .25) [.25, .5) [.5, .75) [.75, 1) hold 2, 1, 3, 2
//   chi2 = (0 + 1 + 1 + 0) / 2 = 1, df = 3,
//   p = erfc(sqrt(1/2)) + sqrt(2/pi) e^(-1/2) = 0.3173105 + 0.4839414 = 0.8012519
// Sorted, i/n - x(i) peaks at 0.25 - 0.10 = 0.15 and x(i) - (i-1)/n at
// 0.55 - 3/8 = 0.175, so D = 0.175 (0.55f is 0.55 + 1.2e-8);
//   p = 2 sum (-1)^(k-1) exp(-2 k^2 * 8 * 0.175^2)
//     = 2 (0.612626 - 0.140858 + 0.012155 - 0.000394 + 0.000005) = 0.967068
const std::vector<float> kHandSample = {0.30f, 0.05f, 0.95f, 0.55f, 0.10f, 0.70f, 0.80f, 0.60f};

TEST(GoodnessOfFit, AHandWorkedSample) {
  const auto chi = ChiSquareFit(Values(kHandSample), kUniform, 2, 4);
  ASSERT_TRUE(chi);
  EXPECT_DOUBLE_EQ(chi->chiSquare, 1.0);
  EXPECT_EQ(chi->degrees, 3);
  EXPECT_NEAR(chi->p, 0.8012519, 1e-7);
  const auto ks = KolmogorovFit(Values(kHandSample), kUniform, 2);
  ASSERT_TRUE(ks);
  EXPECT_NEAR(ks->d, 0.175, 1e-7);
  EXPECT_NEAR(ks->p, 0.967068, 2e-6);
}

// Chi-square tails in closed form (1 degree: erfc(sqrt(c / 2)); 2 degrees:
// exp(-c / 2)), and Kolmogorov's limiting law at its published 10 %, 5 % and
// 1 % points.
TEST(GoodnessOfFit, PValuesAtPublishedPoints) {
  struct Counts {
    std::vector<int> perBin;  // values put in each equal-probability bin
    double chiSquare, p;
  };
  const Counts cases[] = {
      // n = 10, E = 5: (9 + 9) / 5 = 3.6
      {{8, 2}, 3.6, std::erfc(std::sqrt(1.8))},
      // n = 30, E = 10: (36 + 4 + 16) / 10 = 5.6
      {{16, 8, 6}, 5.6, std::exp(-2.8)},
  };
  for (const Counts& c : cases) {
    const int bins = static_cast<int>(c.perBin.size());
    std::vector<float> sample;
    for (int k = 0; k < bins; ++k)
      sample.insert(sample.end(), c.perBin[k], static_cast<float>((k + 0.5) / bins));
    const auto chi = ChiSquareFit(Values(sample), kUniform, 2, bins);
    ASSERT_TRUE(chi);
    EXPECT_NEAR(chi->chiSquare, c.chiSquare, 1e-12);
    EXPECT_EQ(chi->degrees, bins - 1);
    EXPECT_NEAR(chi->p, c.p, 1e-12) << bins;
  }
  struct KsPoint {
    double lambda, p;
  };
  for (const KsPoint& point : {KsPoint{1.223848, 0.10}, KsPoint{1.358099, 0.05}, KsPoint{1.627624, 0.01}}) {
    // n = 10000 values at the midpoints of a uniform grid, shifted up by
    // lambda / sqrt(n) - 1 / (2n) so that D = lambda / sqrt(n) exactly.
    const int n = 10000;
    const double d = point.lambda / std::sqrt(n);
    std::vector<float> grid(n);
    for (int i = 0; i < n; ++i) grid[i] = static_cast<float>((i + 0.5) / n - (d - 0.5 / n));
    const auto ks = KolmogorovFit(Values(grid), kUniform, 2);
    ASSERT_TRUE(ks);
    EXPECT_NEAR(ks->d, d, 1e-7) << point.lambda;
    EXPECT_NEAR(ks->p, point.p, 2e-5) << point.lambda;
  }
}

TEST(GoodnessOfFit, UndefinedTestsGiveNoVerdict) {
  const std::vector<float> none;
  const std::vector<float> withNan = {0.1f, NAN, 0.7f};
  EXPECT_FALSE(ChiSquareFit(Values(kHandSample), kUniform, 2, 1));
  EXPECT_FALSE(ChiSquareFit(Values(kHandSample), kUniform, 2, 0));
  EXPECT_FALSE(ChiSquareFit(Values(none), kUniform, 2, 4));
  EXPECT_FALSE(KolmogorovFit(Values(none), kUniform, 2));
  EXPECT_FALSE(ChiSquareFit(Values(withNan), kUniform, 2, 2));
  EXPECT_FALSE(KolmogorovFit(Values(withNan), kUniform, 2));
  for (const int32_t sigma : {0, -2}) {
    EXPECT_FALSE(ChiSquareFit(Values(kHandSample), kRayleigh, sigma, 4)) << sigma;
    EXPECT_FALSE(KolmogorovFit(Values(kHandSample), kRayleigh, sigma)) << sigma;
  }
  // B >= 2 with one value is a test, if a weak one.
  EXPECT_TRUE(ChiSquareFit(AxisValues{kHandSample.data(), 1, 1}, kUniform, 2, 2));
}

// F(F^-1(k / B)) = k / B for every law: the edges of the equal-probability
// bins are where they should be.
TEST(GoodnessOfFit, EveryLawsEdgesCutEqualProbabilities) {
  for (const Distribution& law : kDistributions) {
    for (const int32_t sigma : {1, 2, 7}) {
      for (const int bins : {2, 3, 10, 30}) {
        double previous = -INFINITY;
        for (int k = 1; k < bins; ++k) {
          const double edge = law.quantile(static_cast<double>(k) / bins, ScaleOf(sigma));
          EXPECT_NEAR(law.probabilityBelow(edge, ScaleOf(sigma)), static_cast<double>(k) / bins, 1e-12)
              << law.name << " sigma " << sigma << " edge " << k << " of " << bins;
          EXPECT_GT(edge, previous) << law.name;
          previous = edge;
        }
      }
    }
  }
}

// Every law's transform of a uniform grid of states follows its F: D is half
// a step of the grid (plus the values' rounding to 32 bits), and each
// equal-probability bin holds n / B values, so chi2 = 0. A transform, an F
// or an F^-1 of the wrong scale fails this.
TEST(GoodnessOfFit, EveryLawsTransformOfAUniformGridFitsItsF) {
  constexpr int kN = 3000, kBins = 30;
  for (const Distribution& law : kDistributions) {
    for (const int32_t sigma : {1, 3}) {
      std::vector<float> values(kN);
      for (int i = 0; i < kN; ++i) values[i] = law.value((i + Extended(0.5)) / kN, ScaleOf(sigma));
      const auto ks = KolmogorovFit(Values(values), law, sigma);
      ASSERT_TRUE(ks) << law.name;
      EXPECT_NEAR(ks->d, 0.5 / kN, 1e-6) << law.name << " sigma " << sigma;
      EXPECT_GT(ks->p, 0.999) << law.name;
      const auto chi = ChiSquareFit(Values(values), law, sigma, kBins);
      ASSERT_TRUE(chi) << law.name;
      EXPECT_DOUBLE_EQ(chi->chiSquare, 0.0) << law.name << " sigma " << sigma;
      EXPECT_DOUBLE_EQ(chi->p, 1.0) << law.name;
    }
  }
}

// The 5 % points: the chi-square law's published quantiles, Kolmogorov's
// 1,3581 / sqrt(n), and each test's p-value there is the level itself.
TEST(GoodnessOfFit, CriticalValuesAreWhereThePValueIsTheLevel) {
  EXPECT_NEAR(ChiSquareCritical(1, 0.05), 3.8415, 1e-4);
  EXPECT_NEAR(ChiSquareCritical(29, 0.05), 42.557, 1e-3);
  EXPECT_NEAR(ChiSquareCritical(29, 0.01), 49.588, 1e-3);
  EXPECT_NEAR(KolmogorovCritical(10000, 0.05) * 100, 1.3581, 1e-4);
  EXPECT_NEAR(KolmogorovCritical(20000, 0.01) * std::sqrt(20000.0), 1.6276, 1e-4);
  KolmogorovPlace place{};
  place.sorted.resize(400);
  place.d = KolmogorovCritical(400, 0.05);
  EXPECT_NEAR(KolmogorovOf(place).p, 0.05, 1e-9);
  EXPECT_NEAR(ChiSquareCritical(2, 0.05), -2 * std::log(0.05), 1e-9);
}

// The p-values and critical values are the correctly rounded doubles (the
// references from mpmath at 300 bits), the same bits in every build: with
// Boost.Math in double over musl (WebAssembly) every p-value here but the 12-
// and 40-bin ones was a few ulps off. The counts are 100 + ((k * step) mod m)
// - m / 2 in bin k, against 100 expected.
TEST(GoodnessOfFit, PValuesAndCriticalValuesAreCorrectlyRounded) {
  const struct {
    int bins, step, m;
    double chiSquare, p;
  } cases[] = {
      {287, 37, 37, 929.88, 3.771871299745287e-69},   {197, 11, 39, 251.25, 0.0046961472595784285},
      {160, 29, 33, 147.2, 0.7393021550368731},       {77, 5, 41, 110.5, 0.005987031382754158},
      {12, 7, 31, 9.86, 0.5430225918792254},          {268, 13, 35, 274.51, 0.36287700856178495},
      {40, 3, 37, 49.11, 0.12869349129090105},        {150, 17, 43, 233.69, 1.1367145624284192e-05},
      {201, 19, 35, 205.99, 0.3707679318868523},      {33, 23, 29, 23.25, 0.8702660469305398},
  };
  for (const auto& c : cases) {
    ChiSquareBins counted;
    counted.expected = 100;
    for (int k = 0; k < c.bins; ++k) counted.observed.push_back(static_cast<uint64_t>(100 + (k * c.step) % c.m - c.m / 2));
    const ChiSquareVerdict verdict = ChiSquareOf(counted);
    EXPECT_EQ(verdict.chiSquare, c.chiSquare) << c.bins;
    EXPECT_EQ(verdict.p, c.p) << c.bins;
  }
  // With 2 degrees the critical value is -2 ln(level), down to a level of
  // 1e-300 (--ci 1e-300).
  const struct {
    double level, critical;
  } levels[] = {{0.05, 5.991464547107982}, {0.01, 9.210340371976182}, {1e-300, 1381.5510557964274}};
  for (const auto& l : levels) EXPECT_EQ(ChiSquareCritical(2, l.level), l.critical) << l.level;
}

// Rayleigh values judged as uniform ones: both verdicts reject.
TEST(GoodnessOfFit, AWrongLawIsRejected) {
  std::vector<float> values(1000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = kRayleigh.value((i + Extended(0.5)) / 1000, ScaleOf(1));
  EXPECT_LT(ChiSquareFit(Values(values), kUniform, 1, 10)->p, 1e-10);
  EXPECT_LT(KolmogorovFit(Values(values), kUniform, 1)->p, 1e-10);
}

// A stored pair run's verdict, as --fit and the window read it: each axis's
// own values, law and the panel's interval count, written with the panel's
// separator; a stop asked for is heard before the sort.
TEST(GoodnessOfFit, ARunsVerdictJudgesEachAxisOfItsPairs) {
  PanelModel panel(",");
  panel.SetItemIndex(List::ComboBox1, kUniform.listIndex);
  panel.SetItemIndex(List::ComboBox3, kRayleigh.listIndex);
  panel.SetText(Field::Edit10, "2");
  panel.SetText(Field::Edit11, "4");
  SampleStore store;
  store.Samples.Resize(2 * static_cast<int32_t>(kHandSample.size()) + 1);
  for (std::size_t i = 0; i < kHandSample.size(); ++i) {
    store.Samples[2 * i] = kHandSample[i];
    store.Samples[2 * i + 1] = kRayleigh.value(kHandSample[i], ScaleOf(2));
  }
  const AxisFit x = FitOf(FitInputOf(panel, store, kFitAxes[0]));
  ASSERT_TRUE(x.chi && x.ks);
  EXPECT_DOUBLE_EQ(x.chi->chiSquare, 1.0);
  const auto numbers = FitNumbers(x, ",");
  EXPECT_EQ(numbers[kChiSquare], "1");
  EXPECT_EQ(numbers[kDegrees], "3");
  EXPECT_EQ(numbers[kDistance], "0,175000011920929");

  const FitInput zInput = FitInputOf(panel, store, kFitAxes[1]);
  EXPECT_STREQ(zInput.law->name, kRayleigh.name);
  std::vector<float> z(kHandSample.size());
  for (std::size_t i = 0; i < z.size(); ++i) z[i] = store.Samples[2 * i + 1];
  EXPECT_EQ(FitOf(zInput).ks->d, KolmogorovFit(Values(z), kRayleigh, 2)->d);
  // What a picture of the verdict draws is what the verdict was computed from.
  FitDetails details;
  const AxisFit kept = FitOf(zInput, details);
  ASSERT_TRUE(details.bins && details.place && kept.chi && kept.ks);
  EXPECT_EQ(kept.chi->chiSquare, ChiSquareFit(Values(z), kRayleigh, 2, 4)->chiSquare);
  EXPECT_EQ(details.bins->observed, CountChiSquareBins(Values(z), kRayleigh, 2, 4)->observed);
  EXPECT_EQ(kept.ks->d, details.place->d);
  EXPECT_EQ(details.place->sorted.size(), z.size());

  Progress stopped;
  stopped.RequestStop();
  EXPECT_THROW(FitOf(zInput, ProgressStage(&stopped)), Stopped);
}

// Values enough to be sorted in several pieces: the order is std::sort's,
// the reports rise to the end, and a stop asked for half-way through the
// sort ends it there.
TEST(GoodnessOfFit, TheSortOfManyValuesIsStdSortsAndHearsAStop) {
  std::vector<float> many(3'000'000);
  uint32_t state = 12345;
  for (float& v : many) {
    state = state * 1664525u + 1013904223u;
    v = static_cast<float>(state >> 8) * 0x1p-24f;
  }
  testing::RecordingProgress watched;
  const auto place = FindKolmogorovPlace(Values(many), kUniform, 2, ProgressStage(&watched));
  ASSERT_TRUE(place);
  std::vector<double> sorted(many.begin(), many.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_TRUE(place->sorted == sorted);
  EXPECT_GT(watched.shares.size(), 2u);
  EXPECT_TRUE(watched.Rising());
  EXPECT_EQ(watched.shares.back(), 1.0);

  testing::RecordingProgress stopping(0.5);
  EXPECT_THROW(FindKolmogorovPlace(Values(many), kUniform, 2, ProgressStage(&stopping)), Stopped);
  EXPECT_EQ(stopping.heardAfterStop, 0);
  EXPECT_LT(stopping.shares.back(), 1.0);
}

}  // namespace
}  // namespace glimbo::stats
