// The mean and the variance of an axis's values from their sums, as both
// computations give them. n is the point count field's value minus one (the
// number of points or pairs generated, for every count the store can hold).
// Every step is at extended precision; the mean and the mean of the squares
// are narrowed to 64 bits where they are kept.
#pragma once

namespace glimbo::stats {

inline double MeanOf(double sum, double n) {
  return static_cast<double>(static_cast<long double>(sum) / n);
}

// (mean of squares - mean^2) * n / (n - 1). One value (n = 1) gives 0 * inf,
// not a number; no values (n = 0) give not a number as well.
inline double VarianceOf(double sumOfSquares, double mean, double n) {
  const long double count = n;
  const double meanOfSquares = static_cast<double>(sumOfSquares / count);
  const long double spread = meanOfSquares - static_cast<long double>(mean) * mean;
  return static_cast<double>(spread * (count / (count - 1)));
}

}  // namespace glimbo::stats
