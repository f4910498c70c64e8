// "Пересчитать" in the shown window for a bar chart, as a click makes it
// (short of the half second after which the progress window would show):
// the computation on the worker thread, the fields and the store published,
// the frame drawn and presented. Nobody asks for the U fields' verdict, so
// a run costs what it did before there was one: bench/compare_window.sh
// runs this beside the same benchmark built from an earlier commit. Where
// the window has the verdict, it is also timed when asked for at once
// (the sort of the Kolmogorov-Smirnov test, on its own thread).
// Under an X server: xvfb-run -a ./bench_window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>

#include "app/startup.h"
#include "ui/form1.h"

#if __has_include("ui/fit_verdicts.h")
#include "ui/fit_verdicts.h"
#define GLIMBO_HAS_VERDICT 1
#endif

namespace {

glimbo::ui::TForm1* gForm = nullptr;

void ShowHistogramOf(benchmark::State& state) {
  gForm->Edit3->setText(QString::number(state.range(0)));
  gForm->Edit11->setText(QString::number(state.range(1)));
  gForm->RadioButton2->click();
}

void BM_HistogramRecalculation(benchmark::State& state) {
  ShowHistogramOf(state);
  for (auto _ : state) gForm->BitBtn2->click();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HistogramRecalculation)
    ->Args({1000000, 30})
    ->Args({4000000, 30})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#ifdef GLIMBO_HAS_VERDICT
// The same run with U X's tooltip asked for at once and waited for.
void BM_HistogramRecalculationThenVerdict(benchmark::State& state) {
  ShowHistogramOf(state);
  QLineEdit* u = gForm->Edit19;
  for (auto _ : state) {
    gForm->BitBtn2->click();
    QHelpEvent ask(QEvent::ToolTip, u->rect().center(), u->mapToGlobal(u->rect().center()));
    QApplication::sendEvent(u, &ask);
    if (!QTest::qWaitFor([] { return !gForm->Verdicts().Computing(); }, 600000))
      state.SkipWithError("the verdict never came");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HistogramRecalculationThenVerdict)
    ->Args({1000000, 30})
    ->Args({4000000, 30})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  glimbo::app::PrepareApplication(application);
  gForm = glimbo::app::CreateWindows();
  gForm->SetDecimalSeparator(",");
  gForm->show();
  if (!QTest::qWaitForWindowExposed(gForm)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  glimbo::app::DestroyWindows();
  return 0;
}
