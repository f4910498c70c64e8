// A progress listener that keeps every share it hears and can ask for a
// stop once the work has come a given way, to check where a computation
// checks in and that it stops there.
#pragma once

#include <vector>

#include "stats/progress.h"

namespace glimbo::stats::testing {

class RecordingProgress : public Progress {
public:
  // Asks for a stop at the first report of at least `stopAt` (never by default).
  explicit RecordingProgress(double stopAt = 2) : stopAt_(stopAt) {}

  void Report(double share) override {
    if (StopRequested()) ++heardAfterStop;
    shares.push_back(share);
    if (share >= stopAt_) RequestStop();
  }

  bool Rising() const {
    for (std::size_t i = 1; i < shares.size(); ++i)
      if (shares[i] < shares[i - 1]) return false;
    return true;
  }

  std::vector<double> shares;
  int heardAfterStop = 0;  // reports after the stop was asked for: the work went on

private:
  double stopAt_;
};

}  // namespace glimbo::stats::testing
