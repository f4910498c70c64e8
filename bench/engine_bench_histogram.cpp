// ComputeHistogram at 10^5 and 10^6 points, 30 and 100 bins, both axes of
// each distribution, in the program's fast form and in the plain
// form that defines it. The counter ns_per_value is the time per generated
// value (two per pair).
#include <benchmark/benchmark.h>

#include <string>

#include "engine_bench_report.h"
#include "stats/distributions/distributions.h"
#include "stats/histogram/histogram.h"
#include "stats/histogram/reference.h"
#include "stats/panel_model.h"

namespace {

using Computation = void (*)(glimbo::stats::PanelFields&, glimbo::stats::SampleStore&);

void RunHistogram(benchmark::State& state, Computation compute) {
  glimbo::stats::PanelModel panel(",");
  const int law = static_cast<int>(state.range(2));
  panel.SetItemIndex(glimbo::stats::List::ComboBox1, law);
  panel.SetItemIndex(glimbo::stats::List::ComboBox3, law);
  panel.SetText(glimbo::stats::Field::Edit3, std::to_string(state.range(0)));
  panel.SetText(glimbo::stats::Field::Edit11, std::to_string(state.range(1)));
  glimbo::stats::SampleStore store;
  for (auto _ : state) {
    compute(panel, store);
    benchmark::DoNotOptimize(store.TheoryZ.data());
  }
  ReportPerValue(state, 2.0 * static_cast<double>(state.range(0) - 1), law);
}

void BM_ComputeHistogram(benchmark::State& state) { RunHistogram(state, glimbo::stats::ComputeHistogram); }

void BM_ComputeHistogramPlain(benchmark::State& state) {
  RunHistogram(state, glimbo::stats::ComputeHistogramReference);
}

void HistogramArguments(benchmark::internal::Benchmark* b) {
  for (int64_t points : {100000, 1000000})
    for (int64_t bins : {30, 100})
      for (const glimbo::stats::Distribution& law : glimbo::stats::kDistributions)
        b->Args({points, bins, law.listIndex});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ComputeHistogram)->Apply(HistogramArguments);
BENCHMARK(BM_ComputeHistogramPlain)->Apply(HistogramArguments);

}  // namespace
