// How a long computation tells how far it has come, and hears that it should
// stop. The window's progress window, glimbo-cli's progress line on a
// terminal and a sweep's parts all listen through this one interface.
#pragma once

#include <atomic>

namespace glimbo::stats {

class Progress {
public:
  virtual ~Progress() = default;

  // How much of the work is done, from 0 to 1. Called on the computing
  // thread, often enough that a stop asked for is heard within 100 ms, and
  // cheaply: a listener keeps the call short and draws on its own time.
  virtual void Report(double share) { (void)share; }

  // True once the user has asked the work to stop. Safe from any thread.
  bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }
  void RequestStop() { stop_.store(true, std::memory_order_relaxed); }

private:
  std::atomic<bool> stop_{false};
};

// Thrown out of a computation whose Progress asked it to stop. It is not a
// GlimboError: a stopped run shows no message, and its partial results are
// thrown away by the caller.
struct Stopped {};

}  // namespace glimbo::stats
