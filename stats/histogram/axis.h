// One axis of the histogram analysis as its bin pass sees it, and the exact
// arithmetic that defines the pass: the bin test and the theory points.
// Every expression is evaluated at extended precision and narrowed where it
// is stored, so that any form of the pass gives the same cells bit for bit.
#pragma once

#include <cstdint>

#include "stats/distributions/distribution.h"
#include "stats/distributions/uniform.h"
#include "stats/extended.h"
#include "stats/extended_narrowed.h"

namespace glimbo::stats {

struct HistogramAxis {
  const float* samples = nullptr;  // the pair store: X at even, Z at odd indices
  uint32_t drawCount = 0;          // 2 x pairs: the bound of every pass (samples has more cells)
  uint32_t first = 0;              // 0 for X, 1 for Z
  double width = 0;                // w
  float minimum = 0;               // the axis's smallest value, where theory points start
  const Distribution* law = &kUniform;  // the distribution the axis's list selects
  int32_t sigma = 0;               // Edit10's
  int32_t sigmaSquared = 0;        // sigma * sigma, wrapped to 32 bits (WrappedSquare)
  float* hist = nullptr;           // bins cells each
  float* theory = nullptr;
  uint32_t bins = 0;               // B; bin i covers i*w <= v < (i+1)*w

  // What the law's functions are given.
  LawScale Scale() const { return {sigma, sigmaSquared}; }
};

// Lower edge of bin i and upper edge of bin i - 1.
inline Extended BinEdge(uint32_t i, double width) {
  return static_cast<Extended>(i) * width;
}

// BinEdge(i, width) > value; for one edge and many values, EdgeAbove(i,
// width) once, called with each.
inline ExtendedProductAbove EdgeAbove(uint32_t i, double width) { return ExtendedProductAbove(i, width); }
inline bool EdgeAbove(uint32_t i, double width, float value) { return EdgeAbove(i, width)(value); }

// The count's two comparisons: i*w > v fails and (i+1)*w > v holds. A value
// that is not a number is in no bin.
inline bool InBin(uint32_t i, double width, float value) {
  return !(BinEdge(i, width) > value) && BinEdge(i + 1, width) > value;
}

// The cell plus one, narrowed: a 32-bit count stops at 16777216. The sum
// is rounded in double, then to float: as 53 >= 2 * 24 + 2, that is the
// float nearest the exact sum, as the extended sum narrowed is too.
inline float CountOne(float cell) { return static_cast<float>(static_cast<double>(cell) + 1.0); }

// The count divided by the number of pairs, DrawCount * 0.5.
inline float PerPair(float count, uint32_t drawCount) {
  return static_cast<float>(count / (static_cast<Extended>(drawCount) * 0.5));
}

// Where bin i's theory points start: (i - 1) * w + minimum, with i - 1 in
// unsigned 32-bit arithmetic, so bin 0 starts near 2^32 * w.
inline Extended TheoryStart(uint32_t i, double width, float minimum) {
  return static_cast<Extended>(i - 1u) * width + minimum;
}

// How far the point of pair index j lies from the start: ((j*w)*0.5)/DrawCount.
inline Extended TheoryOffset(uint32_t j, double width, uint32_t drawCount) {
  return static_cast<Extended>(j) * width * 0.5 / static_cast<Extended>(drawCount);
}

// The theory cell after one more term: the sum narrowed to 32 bits.
inline float AddTerm(float cell, Extended term) { return static_cast<float>(cell + term); }

}  // namespace glimbo::stats
