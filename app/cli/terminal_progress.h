// glimbo-cli's progress line: how far a long computation has come and about
// how long it has left, on standard error while that is a terminal. Nothing
// at all is written into a file or a pipe, so scripts see what they always
// saw.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

#include "stats/progress.h"

namespace glimbo::cli {

class TerminalProgress : public stats::Progress {
public:
  // `what` names the work on the line ("histogram"). The line is drawn on
  // `err` only when that is std::cerr and standard error is a terminal.
  TerminalProgress(std::ostream& err, std::string what);
  // Erases the line, so that what is printed next starts a clean line.
  ~TerminalProgress() override;
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // Redraws the line at most ten times a second; between, it only reads
  // the clock. Never throws: a line it cannot draw is left out.
  void Report(double share) noexcept override;

  // The line's text after `elapsed` with `share` done: "histogram: 42 %,
  // about 1 min 5 s left"; the time left once it can be told.
  static std::string LineText(const std::string& what, double share, std::chrono::duration<double> elapsed);

private:
  using Clock = std::chrono::steady_clock;

  std::ostream& err_;
  const std::string what_;
  const bool shown_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point nextDraw_;
  bool drawn_ = false;
};

}  // namespace glimbo::cli
