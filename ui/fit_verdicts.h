// The verdict beside U: after a histogram run each U field's tooltip and
// accessible description give its axis's goodness of fit, the numbers of
// glimbo-cli's --fit. A run costs what it did without them: an axis's
// verdict is computed only once it is first wanted (its tooltip asked for,
// or a screen reader listening), on a thread of its own, since sorting 10^8
// values takes seconds; the window goes on as before meanwhile, and the
// field takes the verdict when it is ready.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "stats/fit_verdict.h"
#include "stats/float_array.h"

namespace glimbo::ui {

class ResultField;

class FitVerdicts : public QObject {
  Q_OBJECT
public:
  static constexpr std::size_t kAxisCount = glimbo::stats::kFitAxes.size();

  // The U fields, in the order of kFitAxes.
  FitVerdicts(QObject* parent, const std::array<ResultField*, kAxisCount>& fields);
  // Gives up the computations still going on and waits for them: one that
  // is sorting stops within a fraction of a second.
  ~FitVerdicts() override;

  // After a histogram run that succeeded: its axes' verdicts, each computed
  // when first wanted, in place of any earlier ones. While a screen reader
  // listens they are wanted at once, as it reads a field when focused.
  void Offer(const std::array<glimbo::stats::FitInput, kAxisCount>& inputs, const std::string& separator);
  // After any other run that ran to its end: no verdict. Computations
  // still going on are given up.
  void Withdraw();
  // The store lets go of these samples: a computation still reading them
  // keeps them until it ends, and a verdict not yet begun on them is given up.
  void Retire(glimbo::stats::FloatArray samples);
  // The store gives these samples up to make room for a run: the
  // computations reading them stop and end first, and with them their
  // sorted copies; none of their verdicts is told.
  void GiveUp(glimbo::stats::FloatArray samples);

  // The axis's verdict is wanted, for its tooltip or not: begun unless it
  // is already, or there is none.
  void Want(std::size_t axis, bool tooltip = false);

  // How many axis verdicts have been begun since the window opened.
  int Computations() const { return computations_; }
  // Whether any is still being computed.
  bool Computing() const { return !running_.empty(); }

signals:
  // The axis's field took its verdict (or lost it).
  void Told(std::size_t axis);

private:
  struct Job;
  enum class State { None, Offered, Computing, Told };
  struct Axis {
    State state = State::None;
    glimbo::stats::FitInput input{};
    std::shared_ptr<Job> job;
    bool tooltipWanted = false;  // the user waits for the tooltip
  };

  void Finished(const std::shared_ptr<Job>& job);
  void Tell(std::size_t axis, const QString& text);
  void ShowComing(std::size_t axis);

  std::array<ResultField*, kAxisCount> fields_;
  std::array<Axis, kAxisCount> axes_;
  std::string separator_;
  // Every computation whose thread is not yet joined, current or given up.
  std::vector<std::shared_ptr<Job>> running_;
  int computations_ = 0;
};

}  // namespace glimbo::ui
