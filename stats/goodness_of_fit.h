// Goodness of fit of one axis's samples to the law its list chose, the
// standard way: Pearson's chi-square over bins of equal probability and the
// two-sided Kolmogorov-Smirnov statistic, each with its p-value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "stats/distributions/distribution.h"
#include "stats/progress.h"

namespace glimbo::stats {

struct ChiSquareVerdict {
  double chiSquare;  // sum over the bins of (O - n/B)^2 / (n/B)
  int64_t degrees;   // B - 1
  double p;          // upper tail of the chi-square law with B - 1 degrees
};

struct KolmogorovVerdict {
  double d;  // sup |F_n(x) - F(x)|
  double p;  // upper tail of Kolmogorov's limiting law at sqrt(n) D
};

// The samples of one axis: `count` values `stride` floats apart.
struct AxisValues {
  const float* first;
  std::size_t count;
  std::size_t stride;
  float operator[](std::size_t i) const { return first[i * stride]; }
};

// B bins between the edges F^-1(k / B), k = 1 .. B - 1, the outer two open.
// None where the test is not defined: B < 2, no values, a value that is not
// a number, or a sigma that gives the law no values.
std::optional<ChiSquareVerdict> ChiSquareFit(AxisValues values, const Distribution& law, int32_t sigma,
                                             int64_t bins);

// None where the test is not defined: no values, a value that is not a
// number, or a sigma that gives the law no values.
// Sorting the values is most of its work: `stage` hears how far it has come
// and can stop it (Stopped) within a fraction of a second.
std::optional<KolmogorovVerdict> KolmogorovFit(AxisValues values, const Distribution& law, int32_t sigma,
                                               const ProgressStage& stage = {});

}  // namespace glimbo::stats

namespace glimbo::stats {

// What ChiSquareFit counts: the B - 1 inner edges, the values in each bin
// and the count each bin expects (n / B).
struct ChiSquareBins {
  std::vector<double> edges;
  std::vector<uint64_t> observed;
  double expected;
};
std::optional<ChiSquareBins> CountChiSquareBins(AxisValues values, const Distribution& law, int32_t sigma,
                                                int64_t bins);

// What KolmogorovFit measures: the values in ascending order (F_n rises by
// 1 / n at each) and where |F_n - F| is largest: at `at`, with F_n on the
// side of the jump that is farther from F(at).
struct KolmogorovPlace {
  std::vector<double> sorted;
  double d;
  double at;
  double empirical;  // F_n there
  double law;        // F(at)
};
std::optional<KolmogorovPlace> FindKolmogorovPlace(AxisValues values, const Distribution& law, int32_t sigma,
                                                   const ProgressStage& stage = {});

// The verdicts of what was counted and measured: ChiSquareFit and
// KolmogorovFit are these of the two above.
ChiSquareVerdict ChiSquareOf(const ChiSquareBins& counted);
KolmogorovVerdict KolmogorovOf(const KolmogorovPlace& place);

// The values beyond which each test rejects its law at `level` (0.05 for
// 5 %): the chi-square law's upper quantile, and the distance D that the
// Kolmogorov-Smirnov law of n values exceeds with that probability.
double ChiSquareCritical(int64_t degrees, double level);
double KolmogorovCritical(std::size_t count, double level);

}  // namespace glimbo::stats
