// A file chooser that answers from a script and records how it was asked:
// the name offered and whether the rotation timer was running at that moment.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QTimer>

#include "export/file_chooser.h"

class ScriptedChooser : public glimbo::exporting::FileChooser {
public:
  explicit ScriptedChooser(const QTimer& timer) : timer_(timer) {}

  std::optional<QString> ChooseSaveName(QWidget*, const QString& offered) override {
    offered_.push_back(offered);
    timerActiveWhenAsked_.push_back(timer_.isActive());
    if (whenAsked) whenAsked();
    return answer;
  }

  std::optional<QString> answer;
  // Runs while the dialog would be open, e.g. to look at the screen.
  std::function<void()> whenAsked;
  const std::vector<QString>& Offered() const { return offered_; }
  const std::vector<bool>& TimerActiveWhenAsked() const { return timerActiveWhenAsked_; }

private:
  const QTimer& timer_;
  std::vector<QString> offered_;
  std::vector<bool> timerActiveWhenAsked_;
};
