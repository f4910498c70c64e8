// Every distribution of the axis lists against its own probabilities, the
// way GSL tests its samplers: a run's sample of a million pairs, binned, each
// bin within five standard deviations (or two counts) of what the
// distribution expects; and the run's normalised histogram against the same
// counts normalised by the rule of the distribution's theory: a histogram
// compared with a flat level is halved, one compared with a density is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "stats/distributions/distributions.h"
#include "stats/histogram/histogram.h"
#include "stats/panel_model.h"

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
                  static_cast<double>((static_cast<long double>(maximum) - minimum) / (kBins - 1))};
  for (std::size_t j = first; j < values; j += 2) {
    const long double v = store.Samples[j];
    for (int i = 0; i < kBins; ++i)
      if (static_cast<long double>(i) * axis.width <= v && v < static_cast<long double>(i + 1) * axis.width)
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

TEST_P(DistributionFit, SampleFollowsTheDistributionsProbabilities) {
  const int32_t sigma = 2;  // the panel's default
  for (uint32_t first : {0u, 1u}) {
    const AxisCounts axis = CountAxis(store_, first);
    for (int i = 0; i < kBins; ++i) {
      const double p = Law().probabilityBelow((i + 1) * axis.width, sigma) -
                       Law().probabilityBelow(i * axis.width, sigma);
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

}  // namespace
}  // namespace glimbo::stats
