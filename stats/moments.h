// The mean and the variance of an axis's values from their sums, as both
// computations give them. n is the point count field's value minus one (the
// number of points or pairs generated, for every count the store can hold).
// Every step is at extended precision; the mean and the mean of the squares
// are narrowed to 64 bits where they are kept.
#pragma once

#include "stats/extended.h"

namespace glimbo::stats {

inline double MeanOf(double sum, double n) {
  return static_cast<double>(static_cast<Extended>(sum) / n);
}

// (mean of squares - mean^2) * n / (n - 1). One value (n = 1) gives 0 * inf,
// not a number; no values (n = 0) give not a number as well.
inline double VarianceOf(double sumOfSquares, double mean, double n) {
  const Extended count = n;
  const double meanOfSquares = static_cast<double>(sumOfSquares / count);
  const Extended spread = meanOfSquares - static_cast<Extended>(mean) * mean;
  return static_cast<double>(spread * (count / (count - 1)));
}

}  // namespace glimbo::stats
