// What every engine benchmark reports besides its time: ns_per_value, the
// time per generated value, and the axes' distribution as the label.
#pragma once

#include <benchmark/benchmark.h>

#include "stats/distributions/distributions.h"

inline void ReportPerValue(benchmark::State& state, double valuesPerRun, int law) {
  state.counters["ns_per_value"] = benchmark::Counter(
      valuesPerRun * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(glimbo::stats::DistributionOf(law).name);
}
