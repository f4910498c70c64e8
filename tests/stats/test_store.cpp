// The growable arrays of the sample store and the bounds the drawings use.
#include <gtest/gtest.h>

#include "stats/errors.h"
#include "stats/sample_store.h"

namespace glimbo::stats {
namespace {

void ExpectRangeCheckError(FloatArray& a, int32_t length) {
  try {
    a.Resize(length);
    ADD_FAILURE() << "resized to " << length;
  } catch (const GlimboError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

TEST(FloatArray, GrowingKeepsEntriesAndZeroFillsShrinkingKeepsThePrefix) {
  FloatArray a;
  a.Resize(4);
  for (int i = 0; i < 4; ++i) a[i] = 1.5f + i;
  a.Resize(7);
  ASSERT_EQ(a.size(), 7u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], 1.5f + i);
  for (int i = 4; i < 7; ++i) EXPECT_EQ(a[i], 0.0f);
  a[6] = 9.0f;
  a.Resize(4);
  a.Resize(7);
  EXPECT_EQ(a[3], 4.5f);
  EXPECT_EQ(a[6], 0.0f);  // re-grown entries are zero again
  a.Resize(0);
  EXPECT_TRUE(a.empty());
}

TEST(FloatArray, RefusesNegativeAndHugeLengthsAndKeepsItsEntries) {
  FloatArray a;
  a.Resize(2);
  a[1] = 3.0f;
  for (int32_t length : {-1, -2, INT32_MIN, 1 << 29, INT32_MAX}) ExpectRangeCheckError(a, length);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1], 3.0f);
}

TEST(SampleStore, DrawingBoundsNeverPassTheArrays) {
  SampleStore store;
  EXPECT_EQ(ScatterPointCount(store), 0u);
  EXPECT_EQ(HistogramBinCount(store), 0u);  // DrawCount 0 but no cell to read

  store.Samples.Resize(2998);
  store.DrawCount = 2997;
  EXPECT_EQ(ScatterPointCount(store), 999u);
  store.DrawCount = 4294967293u;  // left by a refused resize
  EXPECT_EQ(ScatterPointCount(store), 999u);
  store.DrawCount = 4;  // a count that is not a multiple of three
  EXPECT_EQ(ScatterPointCount(store), 2u);

  for (FloatArray* a : {&store.HistX, &store.TheoryX, &store.HistZ, &store.TheoryZ}) a->Resize(30);
  store.DrawCount = 29;
  EXPECT_EQ(HistogramBinCount(store), 30u);
  store.DrawCount = 1998;  // a histogram run stopped after the pair sample
  EXPECT_EQ(HistogramBinCount(store), 30u);
  store.TheoryZ.Resize(0);
  EXPECT_EQ(HistogramBinCount(store), 0u);
  for (FloatArray* a : {&store.HistX, &store.TheoryX, &store.HistZ}) a->Resize(0);
  store.DrawCount = 0xFFFFFFFFu;  // no bins: K = -1 wraps
  EXPECT_EQ(HistogramBinCount(store), 0u);
}

TEST(SampleStore, ReleaseEmptiesEveryArray) {
  SampleStore store;
  for (FloatArray* a : {&store.Samples, &store.HistX, &store.TheoryX, &store.HistZ, &store.TheoryZ})
    a->Resize(5);
  store.ReleaseAll();
  for (FloatArray* a : {&store.Samples, &store.HistX, &store.TheoryX, &store.HistZ, &store.TheoryZ})
    EXPECT_TRUE(a->empty());
}

// A run starts from fresh samples and the earlier histogram arrays, and its
// store takes the old one's place but for what it never reached: a run that
// failed before making samples leaves the earlier ones shown.
TEST(SampleStore, ARunStartsFreshAndTakesThePlaceOfWhatItReached) {
  SampleStore shown;
  shown.Samples.Resize(9);
  shown.Samples[0] = 0.5f;
  for (FloatArray* a : {&shown.HistX, &shown.TheoryX, &shown.HistZ, &shown.TheoryZ}) a->Resize(3);
  shown.HistX[2] = 7.0f;
  shown.DrawCount = 8;

  for (const bool histogram : {false, true}) {
    SCOPED_TRACE(histogram ? "histogram" : "cloud");
    SampleStore store = shown;
    SampleStore failed = StartingStore(store, histogram);
    EXPECT_TRUE(failed.Samples.empty());
    EXPECT_EQ(failed.HistX.size(), histogram ? 3u : 0u);
    EXPECT_EQ(failed.HistogramView, histogram);
    failed.DrawCount = 5;
    EXPECT_TRUE(PublishStore(failed, store, histogram).empty());
    ASSERT_EQ(store.Samples.size(), 9u);
    EXPECT_EQ(store.Samples[0], 0.5f);
    ASSERT_EQ(store.HistX.size(), 3u);
    EXPECT_EQ(store.HistX[2], 7.0f);
    EXPECT_EQ(store.DrawCount, 5u);

    SampleStore made = StartingStore(store, histogram);
    made.Samples.Resize(6);
    const FloatArray replaced = PublishStore(made, store, histogram);
    EXPECT_EQ(replaced.size(), 9u);
    EXPECT_EQ(store.Samples.size(), 6u);
    EXPECT_EQ(store.HistogramView, histogram);
  }
}

}  // namespace
}  // namespace glimbo::stats
