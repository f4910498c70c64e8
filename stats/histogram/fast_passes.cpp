#include "stats/histogram/fast_passes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <new>
#include <span>
#include <thread>
#include <vector>

#include "stats/histogram/count.h"
#include "stats/workers.h"

namespace glimbo::stats {

namespace {

// A piece of the count: this many values of one axis (a check-in's worth).
constexpr uint32_t kCountPieceValues = 2 * kCheckInEvery;
// Each counting thread has at least this many pieces (about a millisecond
// of counting): below that its start and its cold caches cost more CPU
// time than it saves the run.
constexpr uint32_t kCountPiecesPerThread = 3;
// Each thread counts into bins of its own for both axes, as long as they
// take no more than this together.
constexpr std::size_t kCountBytes = std::size_t{32} << 20;

// Both axes' counts in pieces on every thread, each thread's own counts
// added up at the end: no thread waits for an axis the others have finished.
// The calling thread reports how many pieces are handed out. Every thread's
// bins are made here, on the calling thread, since a helper must not throw:
// where memory does not hold them, false, and nothing is counted.
bool CountInPieces(std::span<const HistogramAxis, 2> axes, unsigned threads, const ProgressStage& stage) {
  std::array<uint32_t, 2> pieces;
  for (int a = 0; a < 2; ++a) {
    const uint32_t values = axes[a].drawCount > axes[a].first ? axes[a].drawCount - axes[a].first : 0;
    pieces[a] = axes[a].bins == 0 ? 0 : (values + kCountPieceValues - 1) / kCountPieceValues;
  }
  const uint64_t total = uint64_t{pieces[0]} + pieces[1];
  const std::size_t binsOfBoth = std::size_t{axes[0].bins} + axes[1].bins;
  // Worker k counts into bins k * binsOfBoth on.
  std::vector<uint32_t> counts;
  try {
    counts.assign(binsOfBoth * threads, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::atomic<uint64_t> next{0};
  RunOnWorkers(threads, [&] {
    const bool reporting = WorkerIndex() == 0;
    uint32_t* own = counts.data() + std::size_t{WorkerIndex()} * binsOfBoth;
    for (uint64_t p = next++; p < total && !stage.Stopping(); p = next++) {
      const int a = p < pieces[0] ? 0 : 1;
      const uint32_t piece = static_cast<uint32_t>(a == 0 ? p : p - pieces[0]);
      const uint32_t begin = axes[a].first + piece * kCountPieceValues;
      CountRange(axes[a], begin, begin + kCountPieceValues, own + (a == 0 ? 0 : axes[0].bins));
      if (reporting) stage.Report(std::min(next.load(), total), total);
    }
  });
  stage.ThrowIfStopping();
  for (unsigned k = 1; k < threads; ++k)
    for (std::size_t i = 0; i < binsOfBoth; ++i) counts[i] += counts[k * binsOfBoth + i];
  CellsFromCounts(axes[0], counts.data());
  CellsFromCounts(axes[1], counts.data() + axes[0].bins);
  return true;
}

}  // namespace

void FastBinPasses(const HistogramAxis& x, const HistogramAxis& z, unsigned threads,
                   VectorUnit unit, const ProgressStage& stage) {
  const HistogramAxis axes[] = {x, z};
  const bool apart = x.hist != z.hist;
  const std::size_t countBytes = (std::size_t{x.bins} + z.bins) * sizeof(uint32_t) * std::max(threads, 1u);
  // A small count is over before the threads would have started; one axis
  // given twice is counted twice, in turn.
  const uint64_t values = uint64_t{x.drawCount} + z.drawCount;
  // Where memory does not hold every thread's bins, as on one thread.
  if (!(apart && threads > 1 && values >= 4 * kCountPieceValues && countBytes <= kCountBytes &&
        CountInPieces(axes,
                      static_cast<unsigned>(std::clamp<uint64_t>(
                          values / (uint64_t{kCountPiecesPerThread} * kCountPieceValues), 1, threads)),
                      stage.Part(0, 0.5)))) {
    // Each axis on a thread of its own where there are two, the calling
    // thread reporting its own.
    const ProgressStage counts[] = {stage.Part(0, 0.25), stage.Part(0.25, 0.5)};
    std::atomic<int> next{0};
    const std::thread::id caller = std::this_thread::get_id();
    const unsigned counters = apart && x.drawCount >= 2 * kCheckInEvery ? std::min(threads, 2u) : 1;
    RunOnWorkers(counters, [&axes, &counts, &next, &stage, caller] {
      const bool reporting = std::this_thread::get_id() == caller;
      for (int a = next++; a < 2 && !stage.Stopping(); a = next++)
        CountBins(axes[a], reporting ? counts[a] : counts[a].Silent());
    });
    stage.ThrowIfStopping();
  }
  TheorySums(axes, threads, unit, stage.Part(0.5, 1));
}

unsigned DefaultBinThreads() {
  return std::max(ThreadsAvailable(), 1u);
}

}  // namespace glimbo::stats
