// "Пересчитать"'s computation in the background: the panel is read into a
// snapshot, the computation fills a fresh store on a worker thread, and the
// window's thread then publishes the fields and the store as though the
// computation had worked on the window directly. A stopped run publishes
// nothing.
//
// The earlier store stays beside the fresh one while the fresh one is made,
// so a stop can leave the view as it was. When memory holds only one of
// them, the run is made again with the earlier samples given up: the
// result the user asked for weighs more than one kept for a stop that may
// not come.
#include <array>
#include <new>
#include <string>
#include <utility>

#include <QTimer>

#include "stats/errors.h"
#include "stats/fit_verdict.h"
#include "stats/histogram/histogram.h"
#include "stats/scatter.h"
#include "ui/background_run.h"
#include "ui/fit_verdicts.h"
#include "ui/form1.h"
#include "ui/panel_snapshot.h"
#include "ui/progress_texts.h"
#include "ui/result_field.h"
#include "view/gl_view.h"

namespace glimbo::ui {
namespace {

using glimbo::stats::SampleStore;

void Compute(bool histogram, glimbo::stats::PanelFields& panel, SampleStore& store,
             glimbo::stats::Progress& progress) {
  if (histogram)
    glimbo::stats::ComputeHistogram(panel, store, &progress);
  else
    glimbo::stats::ComputeScatter(panel, store, &progress);
}

bool IsOutOfMemory(const std::exception_ptr& error) {
  if (error == nullptr) return false;
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::exception& failure) {
    return std::string(failure.what()) == glimbo::stats::kOutOfMemory;
  } catch (...) {
    return false;
  }
}

}  // namespace

BackgroundRun& TForm1::Recalculation() {
  if (run_ == nullptr) run_ = new BackgroundRun(*this);
  return *run_;
}

FitVerdicts& TForm1::Verdicts() {
  if (verdicts_ == nullptr) {
    std::array<ResultField*, FitVerdicts::kAxisCount> fields{};
    for (std::size_t a = 0; a < fields.size(); ++a)
      fields[a] = qobject_cast<ResultField*>(FieldEdit(glimbo::stats::kFitAxes[a].goodness));
    verdicts_ = new FitVerdicts(this, fields);
  }
  return *verdicts_;
}

// The rotation is held for the run, as for the screenshot; the computation
// itself gives it back only when it succeeds.
bool TForm1::Recalculate(bool histogram) {
  const PanelSnapshot before(*this);
  const bool rotating = TimerEnabled();
  SetTimerEnabled(false);
  const QString what = QString::fromUtf8(histogram ? kHistogramProgressText : kScatterProgressText);

  PanelSnapshot panel = before;
  SampleStore fresh = glimbo::stats::StartingStore(store_, histogram);
  auto attempt = [&] {
    return Recalculation().Run(what, [&](glimbo::stats::Progress& progress) {
      Compute(histogram, panel, fresh, progress);
    });
  };
  BackgroundRun::Outcome outcome = attempt();
  if (!outcome.stopped && IsOutOfMemory(outcome.error) && !store_.Samples.empty()) {
    Verdicts().GiveUp(std::exchange(store_.Samples, glimbo::stats::FloatArray()));
    if (view_ != nullptr) view_->ForgetPoints();
    panel = before;
    fresh = glimbo::stats::StartingStore(store_, histogram);
    outcome = attempt();
  }
  if (outcome.stopped) {
    // A window closed meanwhile keeps the rotation off, as closing left it.
    if (isVisible()) SetTimerEnabled(rotating);
    return false;
  }
  panel.PlayBack(*this);
  Verdicts().Retire(glimbo::stats::PublishStore(fresh, store_, histogram));
  // Computed only when wanted, from the run's own panel.
  if (histogram && outcome.error == nullptr) {
    std::array<glimbo::stats::FitInput, FitVerdicts::kAxisCount> inputs;
    for (std::size_t a = 0; a < inputs.size(); ++a)
      inputs[a] = glimbo::stats::FitInputOf(panel, store_, glimbo::stats::kFitAxes[a]);
    Verdicts().Offer(inputs, DecimalSeparator());
  } else {
    Verdicts().Withdraw();
  }
  if (view_ != nullptr) view_->ForgetPoints();
  if (outcome.error != nullptr) std::rethrow_exception(outcome.error);
  return true;
}

}  // namespace glimbo::ui
