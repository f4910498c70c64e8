// One pass over the pairs finds each value's bin from v / w and confirms it
// with the pass's own two comparisons, so every value lands where the per-bin
// passes would count it.
//
// The edges e(i) = ext(i * w) never decrease in i when w is finite and
// positive, so a value v lies in bin i exactly when e(i) <= v < e(i + 1),
// and in one bin at most: the last i <= K with e(i) <= v, provided
// 0 <= v < e(K + 1). For any other width the bins hold nothing, except for
// w = +inf: e(0) = 0 * inf is undefined and never excludes, e(1) = inf
// admits every v below +inf, so bin 0 takes every such value, as the
// two comparisons say. A NaN width, a zero or negative one, and -inf fill
// no bin (e(i + 1) > v never holds, or contradicts e(i) <= v).
#include "stats/histogram/count.h"

#include <algorithm>
#include <cmath>

#include "stats/call_apart.h"

namespace glimbo::stats {
namespace {

// The bin of v, which lies in [e(0), e(K + 1)): the guess from v / w
// corrected by the edges themselves. The guess only saves steps, so it is
// taken in double: converting an extended real to an integer makes the x87
// unit switch its rounding mode twice, which can stall it for longer than
// the rest of the count.
GLIMBO_SOFT_INLINE inline uint32_t FindBin(float value, double width, uint32_t lastBin) {
  const double guess = static_cast<double>(value) / width;
  uint32_t i = guess < lastBin ? static_cast<uint32_t>(guess) : lastBin;
  while (i > 0 && EdgeAbove(i, width, value)) --i;
  while (!EdgeAbove(i + 1, width, value)) ++i;
  return i;
}

// Calls count(j) for the axis's values j = first, first + 2, ... below the
// draw count, reporting to `stage` after every kCheckInEvery of them; false
// when a stop ended it early.
template <typename Count>
bool ForEachValue(const HistogramAxis& axis, const ProgressStage& stage, Count count) {
  constexpr uint32_t kChunk = 2 * kCheckInEvery;
  const uint32_t drawCount = axis.drawCount;
  for (uint32_t begin = axis.first; begin < drawCount;) {
    const uint32_t end = drawCount - begin <= kChunk ? drawCount : begin + kChunk;
    CallApart([begin, end, &count] {
      for (uint32_t j = begin; j < end; j += 2) count(j);
    });
    begin = end;
    stage.Report(end, drawCount);
    if (stage.Stopping()) return false;
  }
  return true;
}

bool CountFinite(const HistogramAxis& axis, const ProgressStage& stage) {
  const uint32_t lastBin = axis.bins - 1;
  const ExtendedProductAbove low = EdgeAbove(0, axis.width), high = EdgeAbove(axis.bins, axis.width);
  return ForEachValue(axis, stage, [&](uint32_t j) {
    const float v = axis.samples[j];
    if (low(v) || !high(v)) return;
    float& cell = axis.hist[FindBin(v, axis.width, lastBin)];
    cell = CountOne(cell);
  });
}

// The bin of each value that falls in one, for the widths that have any.
template <typename Count>
void ForEachMember(const HistogramAxis& axis, uint32_t begin, uint32_t end, Count count) {
  if (std::isfinite(axis.width) && axis.width > 0) {
    const uint32_t lastBin = axis.bins - 1;
    const ExtendedProductAbove low = EdgeAbove(0, axis.width), high = EdgeAbove(axis.bins, axis.width);
    for (uint32_t j = begin; j < end; j += 2) {
      const float v = axis.samples[j];
      if (low(v) || !high(v)) continue;
      count(FindBin(v, axis.width, lastBin));
    }
  } else if (axis.width == HUGE_VAL) {
    for (uint32_t j = begin; j < end; j += 2)
      if (InBin(0, axis.width, axis.samples[j])) count(0);
  }
}

bool CountIntoFirstBin(const HistogramAxis& axis, const ProgressStage& stage) {
  return ForEachValue(axis, stage, [&](uint32_t j) {
    if (InBin(0, axis.width, axis.samples[j])) axis.hist[0] = CountOne(axis.hist[0]);
  });
}

}  // namespace

void CountRange(const HistogramAxis& axis, uint32_t begin, uint32_t end, uint32_t* counts) {
  if (axis.bins == 0) return;
  ForEachMember(axis, begin, std::min(end, axis.drawCount), [counts](uint32_t bin) { ++counts[bin]; });
}

void CellsFromCounts(const HistogramAxis& axis, const uint32_t* counts) {
  constexpr uint32_t kFloatCountStops = uint32_t{1} << 24;
  for (uint32_t i = 0; i < axis.bins; ++i)
    axis.hist[i] = PerPair(static_cast<float>(std::min(counts[i], kFloatCountStops)), axis.drawCount);
}

void CountBins(const HistogramAxis& axis, const ProgressStage& stage) {
  if (axis.bins == 0) return;
  std::fill(axis.hist, axis.hist + axis.bins, 0.0f);
  if (std::isfinite(axis.width) && axis.width > 0) {
    if (!CountFinite(axis, stage)) return;
  } else if (axis.width == HUGE_VAL) {
    if (!CountIntoFirstBin(axis, stage)) return;
  }
  for (uint32_t i = 0; i < axis.bins; ++i) axis.hist[i] = PerPair(axis.hist[i], axis.drawCount);
}

}  // namespace glimbo::stats
