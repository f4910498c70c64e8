// The web page's engine: "Пересчитать" on the panel the page sends, run in
// the page's Web Worker on the same computations as the window, with the
// sample store kept here between runs.
//
// As in the window, a run fills a fresh store beside the one the view
// shows: a stopped run changes nothing, and a failed one publishes what it
// wrote before its failure. When memory holds only one of the two stores,
// the run is made again with the earlier samples given up.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <chrono>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "stats/errors.h"
#include "stats/fit_verdict.h"
#include "stats/histogram/histogram.h"
#include "stats/panel_model.h"
#include "stats/progress.h"
#include "stats/sample_store.h"
#include "stats/scatter.h"
#include "ui/verdict_wording.h"
#include "web/engine/page_store.h"

namespace glimbo::web {
namespace {

using emscripten::val;
using stats::Field;
using stats::SampleStore;

SampleStore gStore;
// The panel of the last histogram run that succeeded, for its verdicts.
stats::PanelModel gVerdictPanel;
bool gVerdictReady = false;

// Hears the page's stop through the worker's JavaScript (a flag the page
// shares with it, or none), and hands on the share done a few times a
// second.
class PageProgress : public stats::Progress {
public:
  void Report(double share) override {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(40)) return;
    last_ = now;
    // clang-format off
    const int stop = EM_ASM_INT({ return Module.glimboProgress($0) ? 1 : 0; }, share);
    // clang-format on
    if (stop != 0) RequestStop();
  }

private:
  std::chrono::steady_clock::time_point last_{};
};

enum class Outcome { Done, Stopped, Failed, OutOfMemory };

Outcome Attempt(bool histogram, stats::PanelModel& panel, SampleStore& fresh, std::string& message) {
  PageProgress progress;
  try {
    if (histogram)
      stats::ComputeHistogram(panel, fresh, &progress);
    else
      stats::ComputeScatter(panel, fresh, &progress);
    return Outcome::Done;
  } catch (const stats::Stopped&) {
    return Outcome::Stopped;
  } catch (const std::bad_alloc&) {
    message = stats::kOutOfMemory;
    return Outcome::OutOfMemory;
  } catch (const std::exception& failure) {
    message = failure.what();
    return message == stats::kOutOfMemory ? Outcome::OutOfMemory : Outcome::Failed;
  }
}

stats::PanelModel PanelOf(const val& request) {
  stats::PanelModel panel(request["separator"].as<std::string>());
  const val texts = request["texts"];
  for (int f = 1; f <= stats::kFieldCount; ++f) panel.SetText(Field(f), texts[f - 1].as<std::string>());
  const val items = request["items"];
  for (int l = 0; l < 3; ++l) panel.SetItemIndex(stats::List(l), items[l].as<int>());
  panel.Check(request["histogram"].as<bool>() ? stats::Option::RadioButton2 : stats::Option::RadioButton1);
  return panel;
}

// The request: {texts: [20 field texts], items: [3 list indices],
// histogram: bool, separator: ","}. The answer: {stopped} alone, or
// {texts, error} with error the error box's text ("" when none).
val Recalculate(val request) {
  const bool histogram = request["histogram"].as<bool>();
  const stats::PanelModel before = PanelOf(request);
  stats::PanelModel panel = before;
  SampleStore fresh = stats::StartingStore(gStore, histogram);
  std::string message;
  Outcome outcome = Attempt(histogram, panel, fresh, message);
  if (outcome == Outcome::OutOfMemory && !gStore.Samples.empty()) {
    gStore.Samples.Release();
    gVerdictReady = false;
    panel = before;
    fresh = stats::StartingStore(gStore, histogram);
    message.clear();
    outcome = Attempt(histogram, panel, fresh, message);
  }
  val answer = val::object();
  if (outcome == Outcome::Stopped) {
    answer.set("stopped", true);
    return answer;
  }
  stats::PublishStore(fresh, gStore, histogram);
  gVerdictReady = histogram && outcome == Outcome::Done;
  if (gVerdictReady) gVerdictPanel = panel;
  val texts = val::array();
  for (int f = 1; f <= stats::kFieldCount; ++f) texts.call<void>("push", panel.Text(Field(f)));
  answer.set("texts", texts);
  answer.set("error", outcome == Outcome::Done ? std::string() : stats::ErrorBoxText(message));
  return answer;
}

std::string VerdictLines(const std::array<std::string, stats::kFitNumberCount>& numbers) {
  std::string lines;
  for (const ui::VerdictLine& line : ui::kVerdictLines) {
    if (numbers[line.numbers[0]].empty()) continue;
    std::string text = line.wording;
    for (int k = 0; k < line.count; ++k) {
      const std::string mark = "%" + std::to_string(k + 1);
      const auto at = text.find(mark);
      if (at != std::string::npos) text.replace(at, mark.size(), numbers[line.numbers[k]]);
    }
    if (!lines.empty()) lines += '\n';
    lines += text;
  }
  return lines;
}

// The U fields' verdicts of the last histogram run that succeeded, in the
// order of the axes (X, Z); null when there is none, or when the run was
// stopped meanwhile.
val Verdicts() {
  if (!gVerdictReady) return val::null();
  PageProgress progress;
  val verdicts = val::array();
  try {
    for (const stats::FitAxis& axis : stats::kFitAxes) {
      const stats::FitInput input = stats::FitInputOf(gVerdictPanel, gStore, axis);
      const stats::AxisFit fit = stats::FitOf(input, stats::ProgressStage(&progress));
      verdicts.call<void>("push", VerdictLines(stats::FitNumbers(fit, gVerdictPanel.DecimalSeparator())));
    }
  } catch (...) {
    return val::null();
  }
  return verdicts;
}

// What the store holds, in bytes: the page gives back a worker's memory
// that has grown far beyond it.
double StoreBytes() {
  const auto bytes = [](const stats::FloatArray& values) { return 4.0 * static_cast<double>(values.size()); };
  return bytes(gStore.Samples) + bytes(gStore.HistX) + bytes(gStore.TheoryX) + bytes(gStore.HistZ) + bytes(gStore.TheoryZ);
}

}  // namespace

stats::SampleStore& Store() { return gStore; }

}  // namespace glimbo::web

// The store's address for the view's recorder, which draws its frame.
extern "C" EMSCRIPTEN_KEEPALIVE const glimbo::stats::SampleStore* glimbo_page_store() { return &glimbo::web::Store(); }

EMSCRIPTEN_BINDINGS(glimbo_page_engine) {
  emscripten::function("recalculate", &glimbo::web::Recalculate);
  emscripten::function("verdicts", &glimbo::web::Verdicts);
  emscripten::function("storeBytes", &glimbo::web::StoreBytes);
}
