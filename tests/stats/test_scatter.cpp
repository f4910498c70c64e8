// The point-cloud computation: figures of the exercise, order of access,
// failures and what they leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "stats/distributions/distributions.h"
#include "recording_panel.h"
#include "recording_progress.h"
#include "same_results.h"
#include "stats/errors.h"
#include "stats/number_text.h"
#include "stats/scatter.h"
#include "tests/support/one_processor.h"

namespace glimbo::stats {
namespace {

using testing::RecordingPanel;
using testing::ExpectSameCells;
using testing::ExpectSameFields;
using testing::RecordingProgress;

// Means of X, Y and Z, then their variances in the same axis order, so entries a and 3 + a belong
// to one axis. The variance fields run backwards, Edit9 for X down to Edit7 for Z; sorting this
// list would pair Y's mean with the wrong variance.
constexpr Field kMeansAndVariances[] = {Field::Edit4, Field::Edit5, Field::Edit6,
                                        Field::Edit9, Field::Edit8, Field::Edit7};
// A run clears these before it reads its first input, so they end up empty even when a conversion
// then fails.
constexpr Field kHistogramFields[] = {Field::Edit12, Field::Edit13, Field::Edit14,
                                      Field::Edit15, Field::Edit16, Field::Edit17};

// Each test gets a fresh panel and store, but runs within one test share them, so a later run
// meets the fields and array its predecessor left.
class ScatterTest : public ::testing::Test {
protected:
  PanelModel panel{","};
  SampleStore store;

  void SetAllLaws(int index) {
    for (List l : {List::ComboBox1, List::ComboBox2, List::ComboBox3}) panel.SetItemIndex(l, index);
  }
  // Reads a result back from its printed text with the panel's own decimal comma, so it sees no
  // more digits than the field shows.
  double Number(Field f) const { return static_cast<double>(TextToReal(panel.Text(f), ",")); }
};

// The default count acts as 1000, which makes 999 points: 3 * 999 = 2997 draws, and the array
// holds one entry more.
TEST_F(ScatterTest, DefaultRunGivesTheExercisesTexts) {
  ComputeScatter(panel, store);
  const char* expected[] = {"0,510960466470579",  "0,481588383033642", "0,507531513588369",
                            "0,079053717002562",  "0,0832291833763175", "0,083312148660828"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(panel.Text(kMeansAndVariances[k]), expected[k]) << k;
  EXPECT_EQ(store.DrawCount, 2997u);
  EXPECT_EQ(store.Samples.size(), 2998u);
  EXPECT_EQ(store.Samples[2997], 0.0f);  // the last entry is never written
}

// By the figures below, the first X becomes 0.50749999 / (0.99835873 + 0.0023676625) = 0.50713164.
// Floats near 0.5 lie about 6e-8 apart, so the tolerance of 5e-9 admits a single float.
TEST_F(ScatterTest, RescalesByTheSumOfTheExtremes) {
  ComputeScatter(panel, store);
  // First X generated as 0.50749999; X extremes 0.99835873 and 0.0023676625.
  EXPECT_NEAR(store.Samples[0], 0.50713164, 5e-9);
  // Dividing by the difference of the extremes would give 0.50749999 / 0.99599107 = 0.50954272,
  // about 0.0024 away, which is well beyond this margin.
  EXPECT_GT(std::fabs(store.Samples[0] - 0.50954272), 1e-3);  // not by their difference
  float largestX = 0;
  // The coordinates are interleaved as X, Y, Z, hence the stride of 3 from entry 0. The largest X
  // ends near 0.99763, not at 1, because the minimum is part of the divisor.
  for (std::size_t i = 0; i < 2997; i += 3) largestX = std::max(largestX, store.Samples[i]);
  EXPECT_NEAR(largestX, 0.99835873 / (0.99835873 + 0.0023676625), 1e-7);
}

// For example, values -4 and -1 have maximum 0 and minimum -4, and become -4 / -4 = 1 and -1 / -4
// = 0.25.
TEST_F(ScatterTest, AllNegativeAxisKeepsTheMaximumZero) {
  // A negative scale makes every Rayleigh value negative. The maximum stays
  // at its start, 0.0, so each value is divided by the minimum alone: the
  // smallest becomes exactly 1 and every other one lies in (0, 1).
  SetAllLaws(kRayleighIndex);
  panel.SetText(Field::Edit10, "-2");
  ComputeScatter(panel, store);
  for (int axis = 0; axis < 3; ++axis) {
    float largest = 0, smallest = 1;
    for (uint32_t i = axis; i < store.DrawCount; i += 3) {
      largest = std::max(largest, store.Samples[i]);
      smallest = std::min(smallest, store.Samples[i]);
    }
    EXPECT_EQ(largest, 1.0f) << axis;
    EXPECT_GT(smallest, 0.0f) << axis;
  }
}

TEST_F(ScatterTest, RayleighAxesGiveTheExercisesMoments) {
  SetAllLaws(kRayleighIndex);
  ComputeScatter(panel, store);
  // The figures have five decimals, so the tolerance below is half a unit of their last place.
  const double expected[] = {2.45198, 2.57882, 2.48079, 1.55268, 1.71937, 1.73879};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(Number(kMeansAndVariances[k]), expected[k], 5e-6) << k;
}

TEST_F(ScatterTest, YLawChangesOnlyTheYResults) {
  ComputeScatter(panel, store);
  // A copy keeps the first run's texts, which the second run overwrites in panel.
  PanelModel uniform = panel;
  panel.SetItemIndex(List::ComboBox2, kRayleighIndex);
  ComputeScatter(panel, store);
  for (Field f : kMeansAndVariances) {
    bool isY = f == Field::Edit5 || f == Field::Edit8;
    // Checks both directions: Y's mean and variance must change, and the X and Z texts must stay
    // identical, so a change of one axis's law must not shift the draws the other axes receive.
    EXPECT_EQ(panel.Text(f) == uniform.Text(f), !isY) << NameOf(f);
  }
}

// Means and variances are listed as X, Y, Z; drawCount is three times one less than the whole part
// of the count.
struct CountCase {
  const char* pointsText;
  const char* means[3];
  const char* variances[3];
  uint32_t drawCount;
};

// A count of 1 makes no points, so even the means are undefined; 2 makes one point, which has a
// mean but no variance. "1000,9" is cut to 1000: rounding to 1001 would give 3000 draws instead of
// 2997.
TEST_F(ScatterTest, SmallAndEquivalentPointCounts) {
  const CountCase cases[] = {
      {"1", {"NAN", "NAN", "NAN"}, {"NAN", "NAN", "NAN"}, 0},
      {"2",
       {"0,507499992847443", "0,0874999985098839", "0,187502264976501"},
       {"NAN", "NAN", "NAN"},
       3},
      {"1000,9", {"0,510960466470579", "0,481588383033642", "0,507531513588369"},
       {"0,079053717002562", "0,0832291833763175", "0,083312148660828"}, 2997},
      {"1e3", {"0,510960466470579", "0,481588383033642", "0,507531513588369"},
       {"0,079053717002562", "0,0832291833763175", "0,083312148660828"}, 2997},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.pointsText);
    panel.SetText(Field::Edit3, c.pointsText);
    ComputeScatter(panel, store);
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(panel.Text(kMeansAndVariances[a]), c.means[a]);
      EXPECT_EQ(panel.Text(kMeansAndVariances[3 + a]), c.variances[a]);
    }
    EXPECT_EQ(store.DrawCount, c.drawCount);
    EXPECT_EQ(store.Samples.size(), c.drawCount + 1u);
  }
}

// A zero state stays zero under multiplication, so every draw is 0. Both extremes are then 0 and
// rescaling computes 0 / 0. Under the Rayleigh law a draw of 0 gives infinity, so X's mean is INF
// and its variance NAN, while Y keeps its zeros.
TEST_F(ScatterTest, ZeroSeedGivesZerosAndUndefinedRescaledValues) {
  panel.SetText(Field::Edit2, "0");
  ComputeScatter(panel, store);
  for (Field f : kMeansAndVariances) EXPECT_EQ(panel.Text(f), "0") << NameOf(f);
  for (std::size_t i = 0; i < 2997; ++i) ASSERT_TRUE(std::isnan(store.Samples[i])) << i;

  panel.SetItemIndex(List::ComboBox1, kRayleighIndex);
  ComputeScatter(panel, store);
  EXPECT_EQ(panel.Text(Field::Edit4), "INF");
  EXPECT_EQ(panel.Text(Field::Edit9), "NAN");
  EXPECT_EQ(panel.Text(Field::Edit5), "0");
}

TEST_F(ScatterTest, AccessesTheFieldsInTheirOrder) {
  RecordingPanel recording(",");
  recording.SetText(Field::Edit3, "3");
  // Drops what the setup logged, leaving the run's own accesses.
  recording.log.clear();
  ComputeScatter(recording, store);
  const std::vector<std::string> expected = {
      "clear Edit12", "clear Edit13", "clear Edit14", "clear Edit15", "clear Edit16",
      "clear Edit17", "read Edit2",   "read Edit1",   "read Edit3",   "read Edit10",
      "write Edit4",  "write Edit5",  "write Edit6",  "write Edit9",  "write Edit8",
      "write Edit7"};
  EXPECT_EQ(recording.log, expected);
}

TEST_F(ScatterTest, GivesTheTimerBackAfterASuccessfulRun) {
  panel.SetTimerEnabled(true);
  ComputeScatter(panel, store);
  EXPECT_TRUE(panel.TimerEnabled());
}

struct FailureCase {
  Field field;
  const char* text;
  const char* message;
};

// "0.2323" fails because the panel's separator is a comma, and "2,5" because Edit10 takes whole
// numbers only.
TEST_F(ScatterTest, AFailedConversionStopsTheRunAndLeavesTheStore) {
  const FailureCase cases[] = {
      {Field::Edit2, "0.2323", "'0.2323' is not a valid floating point value"},
      {Field::Edit1, "", "'' is not a valid floating point value"},
      {Field::Edit3, "1000 points", "'1000 points' is not a valid floating point value"},
      {Field::Edit10, "2,5", "'2,5' is not a valid integer value"},
  };
  ComputeScatter(panel, store);  // a good run first, whose results must stay
  const PanelModel before = panel;
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case starts from the good panel, since a bad text left from an earlier case could stop
    // the run first.
    PanelModel failing = before;
    for (Field f : kHistogramFields) failing.SetText(f, "old");
    failing.SetText(c.field, c.text);
    failing.SetTimerEnabled(true);
    try {
      ComputeScatter(failing, store);
      ADD_FAILURE() << "no error";
    } catch (const GlimboError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_FALSE(failing.TimerEnabled());
    for (Field f : kHistogramFields) EXPECT_EQ(failing.Text(f), "");
    for (Field f : kMeansAndVariances) EXPECT_EQ(failing.Text(f), before.Text(f));
    EXPECT_EQ(store.DrawCount, 2997u);
    EXPECT_EQ(store.Samples.size(), 2998u);
  }
}

// The draw count 3 * (n - 1) wraps at 32 bits. For 0 it is 2^32 - 3; for 2863311532 it is 2^33 +
// 1, which wraps to 1 and would ask for just 2 entries.
TEST_F(ScatterTest, RefusedLengthsRaiseRangeCheckErrorWithoutWritingPastTheArray) {
  // 0 and negatives wrap to negative lengths; 178956972 points need 2^29 entries;
  // the wrapped counts would leave no room for whole points.
  const char* counts[] = {"0", "-0,5", "-1252698794", "178956972", "1431655765",
                          "1431655766", "2863311532"};
  for (const char* count : counts) {
    SCOPED_TRACE(count);
    panel.SetText(Field::Edit3, count);
    panel.SetTimerEnabled(true);
    try {
      ComputeScatter(panel, store);
      ADD_FAILURE() << "no error";
    } catch (const GlimboError& e) {
      EXPECT_STREQ(e.what(), "Range check error");
    }
    EXPECT_FALSE(panel.TimerEnabled());
    // A refused run has already changed DrawCount while the array keeps its old length, so the
    // point count must be bounded by the array too. The 64-bit factor keeps this product from
    // wrapping.
    EXPECT_LE(ScatterPointCount(store) * uint64_t{3}, store.Samples.size());
  }
  // Runs 0 again because the loop's last count left a different DrawCount.
  panel.SetText(Field::Edit3, "0");
  EXPECT_THROW(ComputeScatter(panel, store), GlimboError);
  EXPECT_EQ(store.DrawCount, 4294967293u);  // set before the refused resize
}

// Unlike the refused lengths, this count raises no error: the run completes with no points.
TEST_F(ScatterTest, CountsBeyondSixtyFourBitsStaySafe) {
  panel.SetText(Field::Edit3, "1e30");
  ComputeScatter(panel, store);
  EXPECT_LE(store.Samples.size(), 1u);
  EXPECT_EQ(ScatterPointCount(store), 0u);
}

// A run someone watches gives the same fields and samples, bit for bit, and
// hears its share rise to 1; enough points for several check-ins per pass.
TEST_F(ScatterTest, AWatchedRunGivesTheSameResults) {
  SetAllLaws(kRayleighIndex);
  panel.SetText(Field::Edit3, "200001");
  // Copied after the inputs are set and before either run, so both start from equal panels.
  PanelModel watchedPanel = panel;
  SampleStore watched;
  RecordingProgress progress;
  ComputeScatter(panel, store);
  ComputeScatter(watchedPanel, watched, &progress);
  ExpectSameFields(watchedPanel, panel);
  ExpectSameCells(watched.Samples, store.Samples);
  EXPECT_GT(progress.shares.size(), 6u);
  EXPECT_TRUE(progress.Rising());
  EXPECT_EQ(progress.shares.back(), 1.0);
}

// A stop asked for while the points are made or rescaled ends the run at
// once: nothing more is reported.
TEST_F(ScatterTest, AStopEndsTheRunWhereItIsAskedFor) {
  panel.SetText(Field::Edit3, "200001");
  // 0.0 stops at the first report, the others further into the run.
  for (double stopAt : {0.0, 0.5, 0.95}) {
    RecordingProgress progress(stopAt);
    EXPECT_THROW(ComputeScatter(panel, store, &progress), Stopped) << stopAt;
    EXPECT_EQ(progress.heardAfterStop, 0) << stopAt;
  }
}

// Every law on every processor gives the bits of the run on one worker (as
// under `taskset -c 0`): the fields and every sample.
TEST_F(ScatterTest, EveryWorkerGivesTheBitsOfOne) {
  for (int law : {kNoItemIndex, kRayleighIndex, 0}) {
    SetAllLaws(law);
    panel.SetText(Field::Edit3, "150001");
    PanelModel onePanel = panel;
    SampleStore one;
    {
      // On every processor of the machine, however the tests were started.
      const glimbo::testing::EveryProcessor all;
      ComputeScatter(panel, store);
    }
    {
      const glimbo::testing::OneProcessor held;
      // Without the hold both runs could use several workers, and their agreement would prove
      // nothing about one.
      ASSERT_TRUE(held.Held());
      ComputeScatter(onePanel, one);
    }
    ExpectSameFields(onePanel, panel, "law " + std::to_string(law));
    ExpectSameCells(one.Samples, store.Samples, "law " + std::to_string(law));
  }
}

}  // namespace
}  // namespace glimbo::stats
