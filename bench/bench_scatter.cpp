// ComputeScatter at 10^6 points, uniform and Rayleigh axes; the counter
// ns_per_value is the time per generated value (three per point).
#include <benchmark/benchmark.h>

#include "engine_bench_report.h"
#include "stats/panel_model.h"
#include "stats/scatter.h"

namespace {

void BM_ComputeScatter(benchmark::State& state) {
  glimbo::PanelModel panel(",");
  const int law = static_cast<int>(state.range(1));
  for (auto list : {glimbo::List::ComboBox1, glimbo::List::ComboBox2, glimbo::List::ComboBox3})
    panel.SetItemIndex(list, law);
  panel.SetText(glimbo::Field::Edit3, std::to_string(state.range(0)));
  glimbo::SampleStore store;
  for (auto _ : state) {
    glimbo::ComputeScatter(panel, store);
    benchmark::DoNotOptimize(store.Samples.data());
  }
  ReportPerValue(state, 3.0 * static_cast<double>(state.range(0) - 1), law);
}

BENCHMARK(BM_ComputeScatter)
    ->Args({1000000, glimbo::kUniformIndex})
    ->Args({1000000, glimbo::kRayleighIndex})
    ->Unit(benchmark::kMillisecond);

}  // namespace
