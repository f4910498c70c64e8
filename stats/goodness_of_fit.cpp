#include "stats/goodness_of_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/kolmogorov_smirnov.hpp>

namespace glimbo::stats {
namespace {

// Whether the law has values for this sigma, and every sample is a number.
bool Testable(AxisValues values, const Distribution& law, int32_t sigma) {
  if (values.count == 0 || std::isnan(law.quantile(0.5, ScaleOf(sigma)))) return false;
  for (std::size_t i = 0; i < values.count; ++i)
    if (std::isnan(values[i])) return false;
  return true;
}

}  // namespace

std::optional<ChiSquareVerdict> ChiSquareFit(AxisValues values, const Distribution& law, int32_t sigma,
                                             int64_t bins) {
  if (bins < 2 || !Testable(values, law, sigma)) return std::nullopt;
  // Bin k is [edge k, edge k + 1): P(edge k <= v < edge k + 1) = 1 / B, as
  // probabilityBelow is P(v < x).
  const LawScale scale = ScaleOf(sigma);
  std::vector<double> edges(static_cast<std::size_t>(bins - 1));
  for (int64_t k = 1; k < bins; ++k)
    edges[static_cast<std::size_t>(k - 1)] = law.quantile(static_cast<double>(k) / static_cast<double>(bins), scale);
  std::vector<uint64_t> observed(static_cast<std::size_t>(bins), 0);
  for (std::size_t i = 0; i < values.count; ++i) {
    const double v = values[i];
    ++observed[static_cast<std::size_t>(std::upper_bound(edges.begin(), edges.end(), v) - edges.begin())];
  }
  const double expected = static_cast<double>(values.count) / static_cast<double>(bins);
  long double sum = 0;
  for (const uint64_t o : observed) {
    const long double difference = static_cast<long double>(o) - expected;
    sum += difference * difference;
  }
  ChiSquareVerdict verdict;
  verdict.chiSquare = static_cast<double>(sum / expected);
  verdict.degrees = bins - 1;
  verdict.p = boost::math::cdf(boost::math::complement(
      boost::math::chi_squared_distribution<double>(static_cast<double>(verdict.degrees)), verdict.chiSquare));
  return verdict;
}

std::optional<KolmogorovVerdict> KolmogorovFit(AxisValues values, const Distribution& law, int32_t sigma) {
  if (!Testable(values, law, sigma)) return std::nullopt;
  std::vector<double> sorted(values.count);
  for (std::size_t i = 0; i < values.count; ++i) sorted[i] = values[i];
  std::sort(sorted.begin(), sorted.end());
  // F_n jumps from i / n to (i + 1) / n at the (i + 1)-th smallest value:
  // the supremum is at one side of a jump.
  const double n = static_cast<double>(sorted.size());
  double d = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const double f = law.probabilityBelow(sorted[i], ScaleOf(sigma));
    d = std::max({d, static_cast<double>(i + 1) / n - f, f - static_cast<double>(i) / n});
  }
  KolmogorovVerdict verdict;
  verdict.d = d;
  verdict.p = boost::math::cdf(
      boost::math::complement(boost::math::kolmogorov_smirnov_distribution<double>(n), d));
  return verdict;
}

}  // namespace glimbo::stats
