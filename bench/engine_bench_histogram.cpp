// ComputeHistogram at 10^5 and 10^6 points, 30 and 100 bins, both axes of
// each distribution, in the program's fast form and in the plain
// form that defines it; the Rayleigh axes also with each vector unit, and
// summed as a distribution without a fast form of its own would be (on
// every thread). The counter ns_per_value is the time per generated value
// (two per pair); the CPU column counts every thread of the process.
#include <benchmark/benchmark.h>

#include <string>

#include "engine_bench_report.h"
#include "stats/distributions/distributions.h"
#include "stats/histogram/analysis.h"
#include "stats/histogram/fast_passes.h"
#include "stats/histogram/histogram.h"
#include "stats/histogram/reference.h"
#include "stats/panel_model.h"

namespace {

using Computation = void (*)(glimbo::stats::PanelFields&, glimbo::stats::SampleStore&);

// Each benchmark here runs through this function, so each registration must pass points, bins and
// the distribution's list index in that order. The panel is filled with texts, as its fields hold
// them, once before the timed loop; the iterations then recompute into the same store.
void RunHistogram(benchmark::State& state, Computation compute) {
  glimbo::stats::PanelModel panel(",");
  const int law = static_cast<int>(state.range(2));
  // Both axes get the same distribution, which lets one label and one per-value figure stand for
  // the run.
  panel.SetItemIndex(glimbo::stats::List::ComboBox1, law);
  panel.SetItemIndex(glimbo::stats::List::ComboBox3, law);
  panel.SetText(glimbo::stats::Field::Edit3, std::to_string(state.range(0)));
  panel.SetText(glimbo::stats::Field::Edit11, std::to_string(state.range(1)));
  glimbo::stats::SampleStore store;
  for (auto _ : state) {
    compute(panel, store);
    benchmark::DoNotOptimize(store.TheoryZ.data());
  }
  // One pair fewer than the points asked for is counted: 100000 points give 99999 pairs, hence
  // 199998 values.
  ReportPerValue(state, 2.0 * static_cast<double>(state.range(0) - 1), law);
}

void FastPasses(glimbo::stats::PanelFields& panel, glimbo::stats::SampleStore& store) {
  glimbo::stats::ComputeHistogram(panel, store);
}

void BM_ComputeHistogram(benchmark::State& state) { RunHistogram(state, FastPasses); }

void BM_ComputeHistogramPlain(benchmark::State& state) {
  RunHistogram(state, glimbo::stats::ComputeHistogramReference);
}

// The product of points, bins and distributions, in the order RunHistogram reads them. The last
// argument is the distribution's own listIndex, since that is what the combo boxes are set to.
void HistogramArguments(benchmark::internal::Benchmark* b) {
  for (int64_t points : {100000, 1000000})
    for (int64_t bins : {30, 100})
      for (const glimbo::stats::Distribution& law : glimbo::stats::kDistributions)
        b->Args({points, bins, law.listIndex});
  // With real time in use, ns_per_value is derived from elapsed time, so work spread over threads
  // lowers it, while the process CPU time still adds the threads up.
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

// The Rayleigh terms without their fast form: how any other distribution's
// theory sums run.
constexpr glimbo::stats::Distribution GenericRayleigh() {
  glimbo::stats::Distribution law = glimbo::stats::kRayleigh;
  law.fastTheory = glimbo::stats::FastTheory::None;
  return law;
}
// The axes keep a pointer to this object, so it has static storage rather than being built inside
// the pass.
const glimbo::stats::Distribution kGenericRayleigh = GenericRayleigh();

// Only the passes see the substitute law; the analysis around them still follows the panel. The
// registration must therefore choose Rayleigh, or the samples and the theory would belong to
// different distributions.
void GenericPasses(glimbo::stats::PanelFields& panel, glimbo::stats::SampleStore& store) {
  using glimbo::stats::HistogramAxis;
  glimbo::stats::RunHistogramAnalysis(panel, store, [](const HistogramAxis& x, const HistogramAxis& z,
                                                        const glimbo::stats::ProgressStage&) {
    // The axes arrive const, so the law is redirected in copies.
    HistogramAxis gx = x, gz = z;
    gx.law = &kGenericRayleigh;
    gz.law = &kGenericRayleigh;
    glimbo::stats::FastBinPasses(gx, gz, glimbo::stats::DefaultBinThreads());
  });
}

void BM_ComputeHistogramGenericLaw(benchmark::State& state) { RunHistogram(state, GenericPasses); }

// The unit is a template parameter because Computation is a plain function pointer and could not
// carry it as captured state.
template <glimbo::stats::VectorUnit unit>
void UnitPasses(glimbo::stats::PanelFields& panel, glimbo::stats::SampleStore& store) {
  using glimbo::stats::HistogramAxis;
  glimbo::stats::RunHistogramAnalysis(panel, store, [](const HistogramAxis& x, const HistogramAxis& z,
                                                        const glimbo::stats::ProgressStage&) {
    glimbo::stats::FastBinPasses(x, z, glimbo::stats::DefaultBinThreads(), unit);
  });
}

void BM_ComputeHistogramUnit(benchmark::State& state) {
  using glimbo::stats::VectorUnit;
  // The fourth argument is cast straight to the enumeration, so the registered 0, 1 and 2 must
  // stay in step with its values.
  const VectorUnit unit = static_cast<VectorUnit>(state.range(3));
  // Baseline runs anywhere, AVX2 where the processor reports it, and AVX-512 only where it is the
  // best unit. With AVX2 as the best, 0 and 1 are timed and 2 is skipped before any of its code
  // runs.
  const bool runs = unit == VectorUnit::Baseline ||
                    (unit == VectorUnit::Avx2 && __builtin_cpu_supports("avx2")) ||
                    glimbo::stats::BestVectorUnit() == VectorUnit::Avx512;
  if (!runs) {
    state.SkipWithError("this processor lacks the unit");
    return;
  }
  RunHistogram(state, unit == VectorUnit::Avx512 ? UnitPasses<VectorUnit::Avx512>
                      : unit == VectorUnit::Avx2 ? UnitPasses<VectorUnit::Avx2>
                                                 : UnitPasses<VectorUnit::Baseline>);
  // Set after RunHistogram, whose report has already put the distribution's name there; the later
  // label replaces it.
  state.SetLabel(std::string("rayleigh ") + glimbo::stats::VectorUnitName(unit));
}

BENCHMARK(BM_ComputeHistogram)->Apply(HistogramArguments);
BENCHMARK(BM_ComputeHistogramGenericLaw)
    ->Args({1000000, 30, glimbo::stats::kRayleighIndex})
    ->Args({1000000, 100, glimbo::stats::kRayleighIndex})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
// Six runs: two bin counts times three units, at one point count and one distribution.
BENCHMARK(BM_ComputeHistogramUnit)
    ->ArgsProduct({{1000000}, {30, 100}, {glimbo::stats::kRayleighIndex}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ComputeHistogramPlain)->Apply(HistogramArguments);

}  // namespace
