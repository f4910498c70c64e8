#include "stats/histogram/fast_passes.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "stats/histogram/count.h"
#include "stats/workers.h"

namespace glimbo::stats {

void FastBinPasses(const HistogramAxis& x, const HistogramAxis& z, unsigned threads,
                   VectorUnit unit, const ProgressStage& stage) {
  // The two axes' counts are independent: each on a thread of its own
  // where there are two, the calling thread reporting its own.
  const HistogramAxis axes[] = {x, z};
  const ProgressStage counts[] = {stage.Part(0, 0.25), stage.Part(0.25, 0.5)};
  std::atomic<int> next{0};
  const std::thread::id caller = std::this_thread::get_id();
  // A small count is over before a thread would have started; one axis
  // given twice is counted twice on one thread.
  const bool apart = x.hist != z.hist;
  const unsigned counters = apart && x.drawCount >= 2 * kCheckInEvery ? std::min(threads, 2u) : 1;
  RunOnWorkers(counters, [&axes, &counts, &next, &stage, caller] {
    const bool reporting = std::this_thread::get_id() == caller;
    for (int a = next++; a < 2 && !stage.Stopping(); a = next++)
      CountBins(axes[a], reporting ? counts[a] : counts[a].Silent());
  });
  stage.ThrowIfStopping();
  TheorySums(axes, threads, unit, stage.Part(0.5, 1));
}

unsigned DefaultBinThreads() {
  return std::clamp(ThreadsAvailable(), 1u, 8u);
}

}  // namespace glimbo::stats
