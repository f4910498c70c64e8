#include "stats/goodness_of_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/kolmogorov_smirnov.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

namespace glimbo::stats {
namespace {

// The p-values and critical values are computed by Boost.Math in a
// binary floating type of 113 bits done wholly in integer arithmetic, then
// rounded once to double. In double, Boost.Math calls the C library's exp,
// log, pow, lgamma and erfc, whose last bits differ between C libraries
// (glibc, musl in WebAssembly): about one panel in 60 printed a p-value
// that differed there in its last digits. Done here, every processor gets
// the same bits; the 4 values of a run take about 1 ms (4 ms at 10^6 bins).
using Exact = boost::multiprecision::cpp_bin_float_quad;

double UpperTailChiSquare(double degrees, double x) {
  return static_cast<double>(
      boost::math::cdf(boost::math::complement(boost::math::chi_squared_distribution<Exact>(degrees), Exact(x))));
}

double UpperQuantileChiSquare(double degrees, double level) {
  return static_cast<double>(boost::math::quantile(
      boost::math::complement(boost::math::chi_squared_distribution<Exact>(degrees), Exact(level))));
}

double UpperTailKolmogorov(double count, double d) {
  return static_cast<double>(boost::math::cdf(
      boost::math::complement(boost::math::kolmogorov_smirnov_distribution<Exact>(count), Exact(d))));
}

double UpperQuantileKolmogorov(double count, double level) {
  return static_cast<double>(boost::math::quantile(
      boost::math::complement(boost::math::kolmogorov_smirnov_distribution<Exact>(count), Exact(level))));
}

// Whether the law has values for this sigma, and every sample is a number.
bool Testable(AxisValues values, const Distribution& law, int32_t sigma) {
  if (values.count == 0 || std::isnan(law.quantile(0.5, ScaleOf(sigma)))) return false;
  for (std::size_t i = 0; i < values.count; ++i)
    if (std::isnan(values[i])) return false;
  return true;
}

// std::sort of 10^8 values takes seconds and hears nothing meanwhile. The
// range is split at its median (std::nth_element) until the pieces are
// small, and each piece is then sorted: the same order in about the same
// time (measured: 8.8 s against 8.7 s for 10^8), and no step longer than
// the first split (0.7 s there), after each of which a stop is heard.
constexpr std::size_t kSortedPiece = std::size_t{1} << 20;

void SortHearingStops(std::vector<double>& values, std::size_t begin, std::size_t end,
                      const ProgressStage& stage) {
  const auto at = [&values](std::size_t i) { return values.begin() + static_cast<std::ptrdiff_t>(i); };
  if (end - begin <= kSortedPiece) {
    std::sort(at(begin), at(end));
    stage.At(end, values.size());
    return;
  }
  const std::size_t middle = begin + (end - begin) / 2;
  std::nth_element(at(begin), at(middle), at(end));
  stage.ThrowIfStopping();
  SortHearingStops(values, begin, middle, stage);
  SortHearingStops(values, middle, end, stage);
}

}  // namespace

std::optional<ChiSquareBins> CountChiSquareBins(AxisValues values, const Distribution& law, int32_t sigma,
                                                int64_t bins) {
  if (bins < 2 || !Testable(values, law, sigma)) return std::nullopt;
  // Bin k is [edge k, edge k + 1): P(edge k <= v < edge k + 1) = 1 / B, as
  // probabilityBelow is P(v < x).
  ChiSquareBins counted;
  counted.edges.resize(static_cast<std::size_t>(bins - 1));
  for (int64_t k = 1; k < bins; ++k)
    counted.edges[static_cast<std::size_t>(k - 1)] =
        law.quantile(static_cast<double>(k) / static_cast<double>(bins), ScaleOf(sigma));
  counted.observed.assign(static_cast<std::size_t>(bins), 0);
  for (std::size_t i = 0; i < values.count; ++i) {
    const double v = values[i];
    ++counted.observed[static_cast<std::size_t>(
        std::upper_bound(counted.edges.begin(), counted.edges.end(), v) - counted.edges.begin())];
  }
  counted.expected = static_cast<double>(values.count) / static_cast<double>(bins);
  return counted;
}

ChiSquareVerdict ChiSquareOf(const ChiSquareBins& counted) {
  const double expected = counted.expected;
  Extended sum = 0;
  for (const uint64_t o : counted.observed) {
    const Extended difference = static_cast<Extended>(o) - expected;
    sum += difference * difference;
  }
  ChiSquareVerdict verdict;
  verdict.chiSquare = static_cast<double>(sum / expected);
  verdict.degrees = static_cast<int64_t>(counted.observed.size()) - 1;
  verdict.p = UpperTailChiSquare(static_cast<double>(verdict.degrees), verdict.chiSquare);
  return verdict;
}

std::optional<ChiSquareVerdict> ChiSquareFit(AxisValues values, const Distribution& law, int32_t sigma,
                                             int64_t bins) {
  const std::optional<ChiSquareBins> counted = CountChiSquareBins(values, law, sigma, bins);
  if (!counted) return std::nullopt;
  return ChiSquareOf(*counted);
}

double ChiSquareCritical(int64_t degrees, double level) {
  return UpperQuantileChiSquare(static_cast<double>(degrees), level);
}

double KolmogorovCritical(std::size_t count, double level) {
  return UpperQuantileKolmogorov(static_cast<double>(count), level);
}

std::optional<KolmogorovPlace> FindKolmogorovPlace(AxisValues values, const Distribution& law, int32_t sigma,
                                                   const ProgressStage& stage) {
  if (!Testable(values, law, sigma)) return std::nullopt;
  KolmogorovPlace place{};
  std::vector<double>& sorted = place.sorted;
  sorted.resize(values.count);
  for (std::size_t i = 0; i < values.count; ++i) sorted[i] = values[i];
  SortHearingStops(sorted, 0, sorted.size(), stage);
  // F_n jumps from i / n to (i + 1) / n at the (i + 1)-th smallest value:
  // the supremum is at one side of a jump.
  const double n = static_cast<double>(sorted.size());
  place.at = sorted[0];
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const double f = law.probabilityBelow(sorted[i], ScaleOf(sigma));
    const double above = static_cast<double>(i + 1) / n - f;
    const double below = f - static_cast<double>(i) / n;
    if (std::max(above, below) > place.d) {
      place.d = std::max(above, below);
      place.at = sorted[i];
      place.law = f;
      place.empirical = above >= below ? static_cast<double>(i + 1) / n : static_cast<double>(i) / n;
    }
  }
  return place;
}

KolmogorovVerdict KolmogorovOf(const KolmogorovPlace& place) {
  KolmogorovVerdict verdict;
  verdict.d = place.d;
  verdict.p = UpperTailKolmogorov(static_cast<double>(place.sorted.size()), place.d);
  return verdict;
}

std::optional<KolmogorovVerdict> KolmogorovFit(AxisValues values, const Distribution& law, int32_t sigma,
                                               const ProgressStage& stage) {
  const std::optional<KolmogorovPlace> place = FindKolmogorovPlace(values, law, sigma, stage);
  if (!place) return std::nullopt;
  return KolmogorovOf(*place);
}

}  // namespace glimbo::stats
