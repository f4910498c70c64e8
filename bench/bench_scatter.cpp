// ComputeScatter at 10^6 points, all axes of each distribution; the counter
// ns_per_value is the time per generated value (three per point).
#include <benchmark/benchmark.h>

#include "engine_bench_report.h"
#include "stats/distributions/distributions.h"
#include "stats/panel_model.h"
#include "stats/scatter.h"

namespace {

// Each argument pair arrives as range(0), the number of points, and range(1), the list index set
// for all three axes.
void BM_ComputeScatter(benchmark::State& state) {
  glimbo::stats::PanelModel panel(",");
  const int law = static_cast<int>(state.range(1));
  for (auto list : {glimbo::stats::List::ComboBox1, glimbo::stats::List::ComboBox2, glimbo::stats::List::ComboBox3})
    panel.SetItemIndex(list, law);
  panel.SetText(glimbo::stats::Field::Edit3, std::to_string(state.range(0)));
  glimbo::stats::SampleStore store;
  for (auto _ : state) {
    glimbo::stats::ComputeScatter(panel, store);
    // Letting the pointer escape keeps the compiler from dropping the computation as unused.
    benchmark::DoNotOptimize(store.Samples.data());
  }
  // One point less than the text asks for is counted, as in bench/floor.c: 1000000 gives 3 *
  // 999999 = 2999997 values.
  ReportPerValue(state, 3.0 * static_cast<double>(state.range(0) - 1), law);
}

void ScatterArguments(benchmark::internal::Benchmark* b) {
  for (const glimbo::stats::Distribution& law : glimbo::stats::kDistributions)
    b->Args({1000000, law.listIndex});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ComputeScatter)->Apply(ScatterArguments);

}  // namespace
