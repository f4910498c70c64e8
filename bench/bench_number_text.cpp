// RealToText for short exact values (whose expansion ends early), ordinary
// ones and the extremes of the extended range, where the exact digits take
// the most arithmetic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>

#include "stats/number_text.h"

namespace {

const long double kValues[] = {
    2.0L, 0.5L, 4345.0L, 1.0L / 3, 0.2323L, 1234567890123455.0L, 6.02e23L, 1e-300L,
    std::numeric_limits<long double>::max(), std::numeric_limits<long double>::denorm_min(),
    std::numeric_limits<long double>::min(),
};

void BM_RealToText(benchmark::State& state) {
  const long double value = kValues[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(glimbo::stats::RealToText(value, ","));
  state.SetLabel(glimbo::stats::RealToText(value, "."));
}

BENCHMARK(BM_RealToText)->DenseRange(0, std::size(kValues) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
