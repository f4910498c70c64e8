// RealToText for short exact values (whose expansion ends early), ordinary
// ones and the extremes of the extended range, where the exact digits take
// the most arithmetic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>

#include "stats/number_text.h"
#include "tests/support/extended_literal.h"

namespace {

const glimbo::stats::Extended kValues[] = {
    2.0,
    0.5,
    4345.0,
    glimbo::stats::Extended(1) / 3,
    glimbo::stats::ExtendedLiteral(0.2323L),
    1234567890123455.0,
    glimbo::stats::ExtendedLiteral(6.02e23L),
    glimbo::stats::ExtendedLiteral(1e-300L),
    std::numeric_limits<glimbo::stats::Extended>::max(),
    std::numeric_limits<glimbo::stats::Extended>::denorm_min(),
    std::numeric_limits<glimbo::stats::Extended>::min(),
};

void BM_RealToText(benchmark::State& state) {
  const glimbo::stats::Extended value = kValues[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(glimbo::stats::RealToText(value, ","));
  state.SetLabel(glimbo::stats::RealToText(value, "."));
}

BENCHMARK(BM_RealToText)->DenseRange(0, std::size(kValues) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
