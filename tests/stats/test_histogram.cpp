// The histogram analysis: the exercise's figures, the order of the fields,
// the failures and what they leave behind, and the store after a run.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "stats/distributions/distributions.h"
#include "recording_panel.h"
#include "recording_progress.h"
#include "same_results.h"
#include "stats/errors.h"
#include "stats/histogram/axis.h"
#include "stats/histogram/histogram.h"
#include "stats/number_text.h"

namespace glimbo::stats {
namespace {

using testing::RecordingPanel;
using testing::ExpectSameCells;
using testing::ExpectSameFields;
using testing::RecordingProgress;

// Runs ComputeHistogram on a panel of text fields and checks the texts it writes and the arrays it
// leaves in the store. A run draws X and Z samples in turn, writes the moments, reads the bin
// count, then writes extremes, widths and the two goodness figures. Expected texts are mostly
// rebuilt from the stored samples with the same mix of float, double and extended arithmetic,
// since they are compared exactly. The parameterized cases break one input at a time and use the
// fields listed here to see how far the run got.
constexpr Field kResultFields[] = {Field::Edit4,  Field::Edit5,  Field::Edit6,  Field::Edit7,
                                   Field::Edit8,  Field::Edit9,  Field::Edit12, Field::Edit13,
                                   Field::Edit14, Field::Edit15, Field::Edit16, Field::Edit17,
                                   Field::Edit19, Field::Edit20};

class HistogramTest : public ::testing::Test {
protected:
  PanelModel panel{","};
  SampleStore store;

  void SetLaws(int x, int z) {
    panel.SetItemIndex(List::ComboBox1, x);
    panel.SetItemIndex(List::ComboBox3, z);
  }
  std::string Text(Field f) const { return panel.Text(f); }
  std::string Print(Extended value) const { return RealToText(value, ","); }
};

// The extremes of one axis as the pair loop finds them, from the stored values.
struct Extremes {
  // The starting values are -2^31 and 2^31, so ordinary samples replace them at once, and an axis
  // without samples keeps them.
  float maximum = -2147483648.0f;
  float minimum = 2147483648.0f;
};
// Pairs are stored as X, Z, X, Z, so first = 0 walks the X values and first = 1 the Z values.
Extremes ExtremesOf(const SampleStore& store, uint32_t drawCount, uint32_t first) {
  Extremes e;
  for (uint32_t j = first; j < drawCount; j += 2) {
    if (store.Samples[j] > e.maximum) e.maximum = store.Samples[j];
    // The negated test is not the same as <. A NaN sample fails >= and becomes the minimum, and
    // the sample after it replaces that NaN in turn, so the minimum restarts there. The > above
    // never lets a NaN in.
    if (!(store.Samples[j] >= e.minimum)) e.minimum = store.Samples[j];
  }
  return e;
}

TEST_F(HistogramTest, FieldsAreReadAndWrittenInTheirOrder) {
  RecordingPanel recorder(",");
  recorder.SetTimerEnabled(true);
  ComputeHistogram(recorder, store);
  // The order decides what a failed run leaves behind. Edit5 and Edit8 are cleared before the
  // first read, the moments are written before Edit11 is read, and both reads of Edit18 come
  // before either goodness figure is written.
  const std::vector<std::string> expected = {
      "clear Edit5",  "clear Edit8",  "read Edit2",   "read Edit1",   "read Edit3",
      "read Edit10",  "write Edit4",  "write Edit6",  "write Edit9",  "write Edit7",
      "read Edit11",  "write Edit16", "write Edit12", "write Edit14", "write Edit17",
      "write Edit13", "write Edit15", "read Edit18",  "read Edit18",  "write Edit19",
      "write Edit20"};
  EXPECT_EQ(recorder.log, expected);
  EXPECT_TRUE(recorder.TimerEnabled());
}

TEST_F(HistogramTest, DefaultRunLeavesPairsAsGeneratedAndTheBinBound) {
  panel.SetText(Field::Edit3, "1000,9");  // truncated to 1000: 999 pairs
  ComputeHistogram(panel, store);
  ASSERT_EQ(store.Samples.size(), 1999u);
  // The first generated values of the default generator, X then Z, not rescaled.
  EXPECT_EQ(store.Samples[0], 0.50749999f);
  EXPECT_NEAR(store.Samples[1], 0.087499999, 1e-9);
  EXPECT_NEAR(store.Samples[2], 0.18750226, 1e-8);
  EXPECT_EQ(store.Samples[1998], 0.0f);  // the last cell is never written
  EXPECT_EQ(store.DrawCount, 29u);
  for (const FloatArray* a : {&store.HistX, &store.TheoryX, &store.HistZ, &store.TheoryZ})
    EXPECT_EQ(a->size(), 30u);

  // Extremes print from their 32-bit values widened; widths from them over K.
  const Extremes x = ExtremesOf(store, 1998, 0), z = ExtremesOf(store, 1998, 1);
  EXPECT_EQ(Text(Field::Edit12), Print(x.maximum));
  EXPECT_EQ(Text(Field::Edit13), Print(x.minimum));
  EXPECT_EQ(Text(Field::Edit14), Print(z.maximum));
  EXPECT_EQ(Text(Field::Edit15), Print(z.minimum));
  EXPECT_EQ(Text(Field::Edit16),
            Print(static_cast<double>((static_cast<Extended>(x.maximum) - x.minimum) / 29)));
  EXPECT_EQ(Text(Field::Edit17),
            Print(static_cast<double>((static_cast<Extended>(z.maximum) - z.minimum) / 29)));
  EXPECT_EQ(Text(Field::Edit5), "");
  EXPECT_EQ(Text(Field::Edit8), "");
}

TEST_F(HistogramTest, UniformAxesHalveTheHistogramAndFlattenTheTheory) {
  for (int law : {kUniformIndex, kNoItemIndex}) {
    SetLaws(law, law);
    ComputeHistogram(panel, store);
    double sumX = 0, largest = 0;
    for (uint32_t i = 0; i < 30; ++i) {
      EXPECT_EQ(store.TheoryX[i], 0.5f);
      EXPECT_EQ(store.TheoryZ[i], 0.5f);
      largest = std::max<double>(largest, store.HistX[i]);
      sumX += (store.HistX[i] - 0.5) * (store.HistX[i] - 0.5);
    }
    // Normalised by largest + smallest, then halved: every cell is below 0.5.
    EXPECT_LT(largest, 0.5);
    EXPECT_GT(largest, 0.25);
    EXPECT_NEAR(static_cast<double>(TextToReal(Text(Field::Edit19), ",")), 0.2 * sumX, 1e-6);
  }
}

TEST_F(HistogramTest, RayleighDefaultsLeaveTheFirstTheoryCellZero) {
  SetLaws(kRayleighIndex, kRayleighIndex);
  ComputeHistogram(panel, store);
  // So far from 0 the exponential factor of the density underflows, and the cell's sum is exactly
  // 0.
  EXPECT_EQ(store.TheoryX[0], 0.0f);  // its points lie near 4294967295 w
  EXPECT_EQ(store.TheoryZ[0], 0.0f);
  float largestTheory = 0, largestHist = 0, smallestHist = 1;
  for (uint32_t i = 0; i < 30; ++i) {
    largestTheory = std::max(largestTheory, store.TheoryX[i]);
    largestHist = std::max(largestHist, store.HistX[i]);
    smallestHist = std::min(smallestHist, store.HistX[i]);
  }
  EXPECT_EQ(largestTheory, 1.0f);  // the smallest cell is 0: the normaliser is the largest
  EXPECT_EQ(smallestHist, 0.0f);   // an empty bin in the tail ...
  EXPECT_EQ(largestHist, 1.0f);    // ... and a Rayleigh histogram is not halved
}

TEST(SigmaSquared, WrapsToThirtyTwoBits) {
  // sigma * sigma in 32-bit integer arithmetic, then a real.
  const struct {
    int32_t sigma, squared;
  } cases[] = {{2, 4}, {-3, 9}, {46340, 2147395600}, {46341, -2147479015}, {65536, 0},
               {-2147483648, 0}};
  // 46340 is the largest value whose square fits. 46341 squared is 2147488281, which less 2^32 is
  // -2147479015; 65536 squared is 2^32 and wraps to 0.
  for (const auto& c : cases) EXPECT_EQ(WrappedSquare(c.sigma), c.squared) << c.sigma;
}

TEST_F(HistogramTest, YListIsNotConsulted) {
  struct CountingPanel : PanelModel {
    using PanelModel::PanelModel;
    // Counts the reads of the Y list and passes each call on, so the run sees the same choices as
    // with a plain panel.
    int ItemIndex(List list) const override {
      if (list == List::ComboBox2) ++yReads;
      return PanelModel::ItemIndex(list);
    }
    // Mutable because the overridden ItemIndex is const.
    mutable int yReads = 0;
  } counting(",");
  counting.SetItemIndex(List::ComboBox2, kRayleighIndex);
  ComputeHistogram(counting, store);
  EXPECT_EQ(counting.yReads, 0);
}

TEST_F(HistogramTest, OnePointMakesNoPairAndLeavesTheStartingExtremes) {
  panel.SetText(Field::Edit3, "1");
  ComputeHistogram(panel, store);
  // N = 1 gives 2 * 1 - 1 = 1 cell and no pairs, so the means are 0 / 0.
  EXPECT_EQ(store.Samples.size(), 1u);
  for (Field f : {Field::Edit4, Field::Edit6, Field::Edit9, Field::Edit7, Field::Edit19,
                  Field::Edit20})
    EXPECT_EQ(Text(f), "NAN") << NameOf(f);
  EXPECT_EQ(Text(Field::Edit12), "-2147483648");
  EXPECT_EQ(Text(Field::Edit14), "-2147483648");
  EXPECT_EQ(Text(Field::Edit13), "2147483648");
  EXPECT_EQ(Text(Field::Edit15), "2147483648");
  // (-2^31 - 2^31) / 29 = -4294967296 / 29, from the starting extremes that no sample replaced.
  EXPECT_EQ(Text(Field::Edit16), "-148102320,551724");
  EXPECT_EQ(Text(Field::Edit17), "-148102320,551724");
  for (uint32_t i = 0; i < 30; ++i) {
    EXPECT_TRUE(std::isnan(store.HistX[i]) && std::isnan(store.HistZ[i])) << i;
    EXPECT_TRUE(std::isnan(store.TheoryX[i]) && std::isnan(store.TheoryZ[i])) << i;  // 0 / 0
  }
  EXPECT_EQ(store.DrawCount, 29u);
}

TEST_F(HistogramTest, OnePairGivesItsValuesAsMeansAndUndefinedVariances) {
  panel.SetText(Field::Edit3, "2");
  ComputeHistogram(panel, store);
  // The text shows the 32-bit sample widened, hence 0,507499992847443 and not 0,5075.
  EXPECT_EQ(Text(Field::Edit4), "0,507499992847443");
  EXPECT_EQ(Text(Field::Edit6), "0,0874999985098839");
  // One value differs from its own mean by 0, and NAN shows that this 0 is divided by 0.
  EXPECT_EQ(Text(Field::Edit9), "NAN");
  EXPECT_EQ(Text(Field::Edit7), "NAN");
}

TEST_F(HistogramTest, OneBinGivesInfiniteOrUndefinedWidthsAndTheQuarterCell) {
  panel.SetText(Field::Edit11, "1");
  ComputeHistogram(panel, store);
  // One bin makes the divisor 1 - 1 = 0, and a positive spread over 0 is infinite.
  EXPECT_EQ(Text(Field::Edit16), "INF");
  EXPECT_EQ(Text(Field::Edit17), "INF");
  EXPECT_EQ(store.HistX[0], 0.25f);  // every value in bin 0: 1, then 0.5, halved
  EXPECT_EQ(store.TheoryX[0], 0.5f);
  // 0.2 * (0.25 - 0.5)^2 = 0.0125.
  EXPECT_EQ(Text(Field::Edit19), "0,0125");
  EXPECT_EQ(Text(Field::Edit20), "0,0125");
  EXPECT_EQ(store.DrawCount, 0u);

  panel.SetText(Field::Edit2, "0");  // every value 0: (0 - 0) / 0
  ComputeHistogram(panel, store);
  EXPECT_EQ(Text(Field::Edit16), "NAN");
  EXPECT_EQ(Text(Field::Edit17), "NAN");
}

TEST_F(HistogramTest, UndefinedSamplesAreNeverMaximumAlwaysMinimumAndInNoBin) {
  // A negative multiplier alternates the states' signs: X positive, Z
  // negative, so every Rayleigh Z value is undefined.
  panel.SetText(Field::Edit1, "-4345");
  SetLaws(kRayleighIndex, kRayleighIndex);
  ComputeHistogram(panel, store);
  EXPECT_TRUE(std::isnan(store.Samples[1]));
  EXPECT_FALSE(std::isnan(store.Samples[0]));
  // A NaN fails the > test, so the maximum keeps its starting value, while the minimum takes the
  // NaN and passes it on to the width.
  EXPECT_EQ(Text(Field::Edit14), "-2147483648");
  EXPECT_EQ(Text(Field::Edit15), "NAN");
  EXPECT_EQ(Text(Field::Edit17), "NAN");
  // No Z value is counted: every cell is 0, and 0 / (0 + 0) after normalising.
  for (uint32_t i = 0; i < 30; ++i) EXPECT_TRUE(std::isnan(store.HistZ[i])) << i;
  // X states are positive here, so the X axis still finds a real maximum beside the undefined Z
  // axis.
  EXPECT_NE(Text(Field::Edit12), "-2147483648");
}

TEST_F(HistogramTest, NoBinsLeaveEmptyArraysAndZeroGoodness) {
  panel.SetText(Field::Edit11, "0");
  ComputeHistogram(panel, store);
  for (const FloatArray* a : {&store.HistX, &store.TheoryX, &store.HistZ, &store.TheoryZ})
    EXPECT_TRUE(a->empty());
  EXPECT_EQ(store.DrawCount, 4294967295u);  // K = -1
  EXPECT_EQ(HistogramBinCount(store), 0u);
  const Extremes x = ExtremesOf(store, 1998, 0);
  EXPECT_EQ(Text(Field::Edit16),
            Print(static_cast<double>((static_cast<Extended>(x.maximum) - x.minimum) / -1)));
  EXPECT_EQ(Text(Field::Edit19), "0");
  EXPECT_EQ(Text(Field::Edit20), "0");
}

TEST_F(HistogramTest, PointCountsBeyondThirtyTwoBitsWrapWithoutLeavingTheStore) {
  panel.SetText(Field::Edit3, "4294967300");  // n = 2^32 + 3: P = 3 pairs
  ComputeHistogram(panel, store);
  EXPECT_EQ(store.Samples.size(), 7u);
  EXPECT_EQ(store.DrawCount, 29u);
  double sum = 0;
  for (int k : {0, 2, 4}) sum = static_cast<double>(static_cast<Extended>(sum) + store.Samples[k]);
  EXPECT_EQ(Text(Field::Edit4), Print(static_cast<double>(sum / 4294967299.0)));  // divided by n
}

// A failure stops the run where it happens: the fields written before keep
// their new texts, all later ones their old texts, and the timer stays off.
struct FailureCase {
  const char* name;
  Field field;
  const char* text;
  const char* message;
  std::set<Field> written;  // besides Edit5 and Edit8, which are always emptied
  // Signed and 64 bits wide, so that -1 stays distinct from a wrapped bound such as 4294967294.
  int64_t drawCount;        // -1: as before the run
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const std::set<Field> kMoments = {Field::Edit4, Field::Edit6, Field::Edit9, Field::Edit7};
// What stands on the panel when reading Edit18 fails: all results except Edit19 and Edit20.
const std::set<Field> kAllButGoodness = {Field::Edit4,  Field::Edit6,  Field::Edit9,
                                         Field::Edit7,  Field::Edit12, Field::Edit13,
                                         Field::Edit14, Field::Edit15, Field::Edit16,
                                         Field::Edit17};

class HistogramFailure : public HistogramTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HistogramFailure, StopsThereAndKeepsLaterFields) {
  const FailureCase& c = GetParam();
  // The marker text tells a field the run wrote from one it never reached.
  for (Field f : kResultFields) panel.SetText(f, "old");
  panel.SetText(c.field, c.text);
  panel.SetTimerEnabled(true);
  // No case expects 12345 as a bound, so finding it afterwards proves that the run stopped before
  // setting DrawCount.
  store.DrawCount = 12345;
  try {
    ComputeHistogram(panel, store);
    FAIL() << "no failure";
  } catch (const GlimboError& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
  EXPECT_FALSE(panel.TimerEnabled());
  for (Field f : kResultFields) {
    if (f == Field::Edit5 || f == Field::Edit8)
      EXPECT_EQ(Text(f), "") << NameOf(f);
    else if (c.written.count(f))
      EXPECT_NE(Text(f), "old") << NameOf(f);
    else
      EXPECT_EQ(Text(f), "old") << NameOf(f);
  }
  EXPECT_EQ(store.DrawCount, c.drawCount < 0 ? 12345u : static_cast<uint32_t>(c.drawCount));
}

// The panel uses a decimal comma, so a point makes a number invalid. The last column dates the
// failure: -1 is before the bound is set, 1998 = 2 * (1000 - 1) is after sampling, and 29 is after
// the bin count was accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistogramFailure,
    ::testing::Values(
        FailureCase{"Seed", Field::Edit2, "0.2323", "'0.2323' is not a valid floating point value", {}, -1},
        FailureCase{"Multiplier", Field::Edit1, "", "'' is not a valid floating point value", {}, -1},
        FailureCase{"PointCount", Field::Edit3, "1e", "'1e' is not a valid floating point value", {}, -1},
        FailureCase{"Sigma", Field::Edit10, "2,5", "'2,5' is not a valid integer value", {}, -1},
        // -0,5 truncates to N = 0: DrawCount = 2 (2^32 - 1) wraps to 2^32 - 2, length -1.
        FailureCase{"NoPoints", Field::Edit3, "-0,5", "Range check error", {}, 4294967294},
        FailureCase{"BinCount", Field::Edit11, "30 ", "'30 ' is not a valid integer value", kMoments, 1998},
        FailureCase{"NegativeBins", Field::Edit11, "-1", "Range check error", kMoments, 1998},
        FailureCase{"Ci", Field::Edit18, "0.2", "'0.2' is not a valid floating point value",
                    kAllButGoodness, 29}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(HistogramTest, EqualFieldsGiveEqualRuns) {
  SetLaws(kRayleighIndex, kUniformIndex);
  ComputeHistogram(panel, store);
  std::vector<std::string> first;
  // The texts are copied because the second run writes to the same panel; its store is new, so
  // nothing carries over there.
  for (Field f : kResultFields) first.push_back(Text(f));
  SampleStore again;
  ComputeHistogram(panel, again);
  for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(Text(kResultFields[k]), first[k]);
  for (uint32_t i = 0; i < 30; ++i) EXPECT_EQ(store.TheoryX[i], again.TheoryX[i]);
}

// A run someone watches gives the same fields and cells, bit for bit, and
// hears its share rise to 1; enough pairs and bins for several check-ins in
// each pass, the theory sums among them, or none at all where the law has
// no terms to sum (a level theory).
TEST_F(HistogramTest, AWatchedRunGivesTheSameResults) {
  for (int law : {kRayleighIndex, kUniformIndex}) {
    SetLaws(law, law);
    panel.SetText(Field::Edit3, "200001");
    panel.SetText(Field::Edit11, "100");
    PanelModel watchedPanel = panel;
    SampleStore watched;
    RecordingProgress progress;
    ComputeHistogram(panel, store);
    ComputeHistogram(watchedPanel, watched, &progress);
    const std::string label = "law " + std::to_string(law);
    ExpectSameFields(watchedPanel, panel, label);
    for (auto array : {&SampleStore::Samples, &SampleStore::HistX, &SampleStore::TheoryX, &SampleStore::HistZ,
                       &SampleStore::TheoryZ})
      ExpectSameCells(watched.*array, store.*array, label);
    EXPECT_GT(progress.shares.size(), 10u) << label;
    EXPECT_TRUE(progress.Rising()) << label;
    ASSERT_FALSE(progress.shares.empty()) << label;
    EXPECT_EQ(progress.shares.back(), 1.0) << label;
  }
}

// A stop asked for in any pass (the pairs, their squares, the counts, the
// theory sums on several threads) ends the run: nothing more is reported.
TEST_F(HistogramTest, AStopEndsTheRunWhereItIsAskedFor) {
  SetLaws(kRayleighIndex, kRayleighIndex);
  panel.SetText(Field::Edit3, "200001");
  panel.SetText(Field::Edit11, "100");
  for (double stopAt : {0.0, 0.3, 0.62, 0.7, 0.8, 0.9}) {
    RecordingProgress progress(stopAt);
    EXPECT_THROW(ComputeHistogram(panel, store, &progress), Stopped) << stopAt;
    EXPECT_EQ(progress.heardAfterStop, 0) << stopAt;
  }
}

}  // namespace
}  // namespace glimbo::stats
