#include "ui/fit_verdicts.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>

#include <QAccessible>
#include <QCursor>
#include <QTimer>
#include <QToolTip>

#include "ui/result_field.h"
#include "ui/verdict_text.h"

namespace glimbo::ui {
namespace {

// A verdict that takes longer than this shows that it is coming; a quicker
// one appears without a placeholder flashing up first.
constexpr int kComingAfterMs = 300;

bool Reads(const glimbo::stats::FitInput& input, const glimbo::stats::FloatArray& samples) {
  const auto first = reinterpret_cast<std::uintptr_t>(input.values.first);
  const auto begin = reinterpret_cast<std::uintptr_t>(samples.data());
  return samples.data() != nullptr && first >= begin && first < begin + samples.size() * sizeof(float);
}

}  // namespace

struct FitVerdicts::Job {
  std::size_t axis = 0;
  glimbo::stats::FitInput input{};
  std::string separator;
  // The samples it reads, once the store has let them go.
  std::shared_ptr<const glimbo::stats::FloatArray> kept;
  std::array<std::string, glimbo::stats::kFitNumberCount> numbers;
  // Asked to stop once given up (a later run, the window closing): the
  // sort ends within a fraction of a second.
  glimbo::stats::Progress progress;
  std::thread thread;
};

FitVerdicts::FitVerdicts(QObject* parent, const std::array<ResultField*, kAxisCount>& fields)
    : QObject(parent), fields_(fields) {
  for (std::size_t a = 0; a < kAxisCount; ++a) fields_[a]->SetHintWanted([this, a](bool tooltip) { Want(a, tooltip); });
}

FitVerdicts::~FitVerdicts() {
  for (const std::shared_ptr<Job>& job : running_) job->progress.RequestStop();
  for (const std::shared_ptr<Job>& job : running_) job->thread.join();
}

void FitVerdicts::Offer(const std::array<glimbo::stats::FitInput, kAxisCount>& inputs,
                        const std::string& separator) {
  Withdraw();
  separator_ = separator;
  for (std::size_t a = 0; a < kAxisCount; ++a) axes_[a] = {State::Offered, inputs[a], nullptr};
  if (QAccessible::isActive())
    for (std::size_t a = 0; a < kAxisCount; ++a) Want(a);
}

void FitVerdicts::Withdraw() {
  for (const std::shared_ptr<Job>& job : running_) job->progress.RequestStop();
  for (std::size_t a = 0; a < kAxisCount; ++a) {
    axes_[a] = Axis();
    Tell(a, QString());
  }
}

void FitVerdicts::Retire(glimbo::stats::FloatArray samples) {
  std::shared_ptr<const glimbo::stats::FloatArray> kept;
  for (const std::shared_ptr<Job>& job : running_) {
    if (!Reads(job->input, samples)) continue;
    if (kept == nullptr) kept = std::make_shared<const glimbo::stats::FloatArray>(std::move(samples));
    job->kept = kept;
  }
  for (Axis& axis : axes_)
    if (axis.state == State::Offered && Reads(axis.input, kept != nullptr ? *kept : samples)) axis = Axis();
}

void FitVerdicts::GiveUp(glimbo::stats::FloatArray samples) {
  for (const std::shared_ptr<Job>& job : running_)
    if (Reads(job->input, samples)) job->progress.RequestStop();
  for (auto job = running_.begin(); job != running_.end();) {
    if (!Reads((*job)->input, samples)) {
      ++job;
      continue;
    }
    (*job)->thread.join();
    job = running_.erase(job);
  }
  for (std::size_t a = 0; a < kAxisCount; ++a) {
    const State state = axes_[a].state;
    if ((state == State::Offered || state == State::Computing) && Reads(axes_[a].input, samples)) {
      axes_[a] = Axis();
      if (state == State::Computing) Tell(a, QString());
    }
  }
}

void FitVerdicts::Want(std::size_t a, bool tooltip) {
  Axis& axis = axes_[a];
  if (axis.state == State::Computing) axis.tooltipWanted = axis.tooltipWanted || tooltip;
  if (axis.state != State::Offered) return;
  axis.tooltipWanted = tooltip;
  auto job = std::make_shared<Job>();
  job->axis = a;
  job->input = axis.input;
  job->separator = separator_;
  axis.job = job;
  axis.state = State::Computing;
  ++computations_;
  running_.push_back(job);
  // The job reads the store's samples, or its kept ones once the store has
  // let them go; either way they outlive it.
  try {
    job->thread = std::thread([this, job] {
      try {
        const glimbo::stats::ProgressStage stage(&job->progress);
        job->numbers = glimbo::stats::FitNumbers(glimbo::stats::FitOf(job->input, stage), job->separator);
      } catch (...) {
        job->numbers = {};  // given up, or no memory for the sorted copy: no verdict
      }
      QMetaObject::invokeMethod(this, [this, job] { Finished(job); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the verdict waits for the next time it is wanted.
    running_.pop_back();
    axis = {State::Offered, axis.input, nullptr, false};
    return;
  }
  QTimer::singleShot(kComingAfterMs, this, [this, a, job] {
    if (axes_[a].job == job && axes_[a].state == State::Computing) ShowComing(a);
  });
}

void FitVerdicts::Finished(const std::shared_ptr<Job>& job) {
  const auto running = std::find(running_.begin(), running_.end(), job);
  if (running == running_.end()) return;  // given up and joined already
  job->thread.join();
  running_.erase(running);
  Axis& axis = axes_[job->axis];
  if (axis.job != job) return;  // given up: a later run has replaced it
  const bool shown = axis.tooltipWanted && fields_[job->axis]->underMouse();
  axis = {State::Told, axis.input, nullptr, false};
  Tell(job->axis, VerdictText(job->numbers));
  if (shown && !QToolTip::isVisible() && !fields_[job->axis]->toolTip().isEmpty())
    QToolTip::showText(QCursor::pos(), fields_[job->axis]->toolTip(), fields_[job->axis]);
}

// The tooltip and the description say the same; a tooltip being shown
// over the field changes with them.
void FitVerdicts::Tell(std::size_t a, const QString& text) {
  ResultField& field = *fields_[a];
  const bool changed = field.toolTip() != text;
  field.setToolTip(text);
  field.setAccessibleDescription(text);
  if (changed && field.underMouse() && QToolTip::isVisible()) QToolTip::showText(QCursor::pos(), text, &field);
  emit Told(a);
}

void FitVerdicts::ShowComing(std::size_t a) {
  ResultField& field = *fields_[a];
  field.setToolTip(VerdictComingText());
  field.setAccessibleDescription(VerdictComingText());
  if (axes_[a].tooltipWanted && field.underMouse()) QToolTip::showText(QCursor::pos(), VerdictComingText(), &field);
}

}  // namespace glimbo::ui
