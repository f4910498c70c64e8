// How a long computation tells how far it has come, and hears that it should
// stop. The window's progress window, glimbo-cli's progress line on a
// terminal and a sweep's parts all listen through this one interface.
#pragma once

#include <atomic>
#include <cstdint>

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

// Values (or terms, or steps) a computation handles between two check-ins:
// a few milliseconds of work, so that a stop is heard well within 100 ms
// on a loaded machine, while the check-ins themselves cost nothing worth
// measuring.
inline constexpr uint32_t kCheckInEvery = uint32_t{1} << 16;

// One stage of a computation: the share [begin, end] of the whole work that
// it covers. Without a Progress it does nothing, so that a computation
// nobody watches runs as it always has.
class ProgressStage {
public:
  ProgressStage() = default;
  explicit ProgressStage(Progress* progress, double begin = 0, double end = 1)
      : progress_(progress), begin_(begin), end_(end) {}

  // The part [from, to] of this stage, both in this stage's own terms.
  ProgressStage Part(double from, double to) const {
    const double span = end_ - begin_;
    return ProgressStage(progress_, begin_ + span * from, begin_ + span * to);
  }

  // Done `done` of `total`: reported, then Stopped thrown if a stop was
  // asked for. On the computing thread only (Report's listeners expect it).
  void At(uint64_t done, uint64_t total) const {
    Report(done, total);
    ThrowIfStopping();
  }

  // The same report, without the throw: for the computing thread while
  // helper threads share its work.
  void Report(uint64_t done, uint64_t total) const {
    if (progress_ == nullptr || silent_) return;
    const double share = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    progress_->Report(begin_ + (end_ - begin_) * share);
  }

  // The stage's end. A stage shared with helper threads reports only the
  // calling thread's own share, so a computation reports its whole stage
  // done once its last step is over: a listener hears it finish however the
  // threads shared the work.
  void Done() const { Report(1, 1); }

  // Whether work should end early; from any thread. Work on a helper
  // thread returns when it is, and the calling thread throws Stopped.
  bool Stopping() const { return progress_ != nullptr && progress_->StopRequested(); }

  // The stage as a helper thread sees it: it hears a stop, and its reports
  // go nowhere (listeners hear the computing thread alone).
  ProgressStage Silent() const {
    ProgressStage silent = *this;
    silent.silent_ = true;
    return silent;
  }

  // Throws Stopped when a stop was asked for.
  void ThrowIfStopping() const {
    if (Stopping()) throw Stopped{};
  }

private:
  Progress* progress_ = nullptr;
  double begin_ = 0;
  double end_ = 1;
  bool silent_ = false;
};

}  // namespace glimbo::stats
