#include "app/cli/terminal_progress.h"

#include <cmath>
#include <iostream>
#include <utility>

#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace glimbo::cli {
namespace {

// Ten lines a second at most, the first after a tenth of a second: a
// quick run draws nothing.
constexpr std::chrono::milliseconds kDrawEvery{100};

// Before this much work and time the rate is too uncertain to tell.
constexpr double kShareBeforeEstimate = 0.01;
constexpr std::chrono::duration<double> kTimeBeforeEstimate{0.5};

std::string Duration(double seconds) {
  const long long whole = std::llround(std::ceil(seconds));
  if (whole < 60) return std::to_string(whole) + " s";
  if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
  return std::to_string(whole / 3600) + " h " + std::to_string(whole / 60 % 60) + " min";
}

// Emscripten's isatty answers yes for every descriptor of Node.js's file
// system, a pipe or a file too: there Node.js is asked.
bool IsTerminal(int descriptor) {
#if defined(__EMSCRIPTEN__)
  return EM_ASM_INT({ return require('tty').isatty($0) ? 1 : 0; }, descriptor) == 1;
#else
  return ::isatty(descriptor) == 1;
#endif
}

}  // namespace

TerminalProgress::TerminalProgress(std::ostream& err, std::string what)
    : err_(err),
      what_(std::move(what)),
      shown_(&err == &std::cerr && IsTerminal(STDERR_FILENO)),
      nextDraw_(start_ + kDrawEvery) {}

TerminalProgress::~TerminalProgress() {
  if (drawn_) err_ << "\r\033[K" << std::flush;
}

void TerminalProgress::Report(double share) noexcept {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (now < nextDraw_) return;
  nextDraw_ = now + kDrawEvery;
  // A line that cannot be drawn (no memory for its text) is left out: the
  // progress line never ends the computation it tells of, which may run on
  // a helper thread where nothing would catch it.
  try {
    // \033[K clears what a longer line before left at the end.
    err_ << '\r' << LineText(what_, share, now - start_) << "\033[K" << std::flush;
    drawn_ = true;
  } catch (...) {
  }
}

std::string TerminalProgress::LineText(const std::string& what, double share,
                                       std::chrono::duration<double> elapsed) {
  share = std::fmin(std::fmax(share, 0.0), 1.0);
  std::string text = what + ": " + std::to_string(static_cast<int>(share * 100)) + " %";
  if (share >= kShareBeforeEstimate && elapsed >= kTimeBeforeEstimate)
    text += ", about " + Duration(elapsed.count() / share * (1 - share)) + " left";
  return text;
}

}  // namespace glimbo::cli
