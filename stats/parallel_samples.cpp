#include "stats/parallel_samples.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

#include "stats/huge_pages.h"
#include "stats/state_ring.h"
#include "stats/workers.h"

namespace glimbo::stats {
namespace {

// A piece is about a tenth of a millisecond of Rayleigh values: small
// enough to share out evenly, to end a run soon after its chain and to hear
// a stop at once, large enough that handing it out costs nothing next to
// it. The ring holds kSlots pieces of states (3 MB for points): the chain
// may run that far ahead of the slowest piece still being made, which
// covers a helper's late wake-up many times over.
constexpr uint32_t kUnitsPerPiece = 4096;
constexpr uint32_t kSlots = 16;
// One thread alone makes its values in steps of this many units (the
// states and the values of a step stay in the first-level cache).
constexpr uint32_t kUnitsPerStep = 512;
// With at least this many pieces waiting to be made, the chain wakes one
// more helper: the helpers awake are too few for the chain's pace. Below
// it, those awake take the pieces as they finish theirs, and the chain
// makes no system call (waking a sleeping thread costs it several
// microseconds, a twentieth of a piece).
constexpr uint32_t kWakeBacklog = 6;
// The values' pages are made ready a huge page at a time.
constexpr uint64_t kValuesPerStretch = kHugePageBytes / sizeof(float);
constexpr uint64_t kStretchesPerHelper = 8;

// The chain runs on a thread of its own (worker 1) and does nothing else
// where there are helpers; the helpers turn states into values piece by
// piece in any order, and the calling thread takes each piece's values in
// the chain's order, making pieces itself while its next one is not made.
// A slot of the ring is written again as soon as the piece in it is made:
// the taking reads values, not states, so it never holds up the chain.
// On one thread the chain, the values and the taking run in turn.
//
// Each counter a thread may sleep on has a count of its sleepers beside
// it, so that a thread that changes the counter makes a system call only
// where someone sleeps on it.
class Pipeline {
public:
  Pipeline(Generator& generator, uint64_t values, const SampleSteps& steps, const ProgressStage& stage)
      : generator_(generator),
        steps_(steps),
        stage_(stage),
        values_(values),
        pieceValues_(steps.unit * kUnitsPerPiece),
        pieces_(static_cast<uint32_t>((values + pieceValues_ - 1) / pieceValues_)) {}

  uint32_t Pieces() const { return pieces_; }

  // The threads to start with the calling one: the chain, and a helper for
  // every kStretchesPerHelper stretches of pages to make ready, which on
  // a virtual machine can take longer than the values written into them.
  unsigned ThreadsAtOnce(unsigned threads) const {
    return static_cast<unsigned>(std::min<uint64_t>(threads, 2 + PrefaultStretches() / kStretchesPerHelper));
  }

  // Where the calling thread will be given helpers: the ring of states.
  void MakeRing() { ring_ = StateRing(std::size_t{std::min(kSlots, pieces_)} * pieceValues_); }
  void SetThreads(unsigned threads) { threads_ = threads; }

  void Run() {
    if (WorkerIndex() == 0) {
      // Whatever the taking throws (a listener's failure) lets the others
      // go first, as a stop does.
      try {
        if (WorkersStarted() == 1) {
          RunAlone();
        } else {
          RunTaking();
        }
      } catch (...) {
        Abandon();
        throw;
      }
    } else if (WorkerIndex() == 1) {
      RunChain();
    } else {
      RunHelper();
    }
  }

  // One thread: the chain, the values and their taking in turn, a step at
  // a time, on states and values still in the cache.
  void RunAlone() {
    Generator chain = generator_;
    if (steps_.makeAndTake) {
      for (uint32_t p = 0; p < pieces_; ++p) {
        const uint64_t first = uint64_t{p} * pieceValues_;
        steps_.makeAndTake(chain, first, ValuesIn(first));
        if (!Report(p)) return;
      }
      generator_ = chain;
      return;
    }
    const uint32_t stepValues = steps_.unit * kUnitsPerStep;
    const std::unique_ptr<Extended[]> states(new Extended[stepValues]);
    for (uint32_t p = 0; p < pieces_; ++p) {
      const uint64_t end = std::min<uint64_t>(values_, uint64_t{p + 1} * pieceValues_);
      for (uint64_t first = uint64_t{p} * pieceValues_; first < end; first += stepValues) {
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(stepValues, end - first));
        Fill(chain, states.get(), count);
        steps_.transform(states.get(), first, count);
        steps_.takeInOrder(first, count);
      }
      if (!Report(p)) return;
    }
    generator_ = chain;
  }

private:
  // The chain's thread: each piece into its slot once the piece before it
  // there is made.
  void RunChain() {
    Generator chain = generator_;
    for (uint32_t p = 0; p < pieces_; ++p) {
      if (p >= kSlots && !WaitUntilMade(p - kSlots, threads_ <= 2)) return;
      const uint64_t first = uint64_t{p} * pieceValues_;
      Fill(chain, StatesOf(p), ValuesIn(first));
      Publish(p);
    }
    generator_ = chain;
  }

  // The calling thread: each piece once it is made, in order.
  void RunTaking() {
    for (uint32_t p = 0; p < pieces_; ++p) {
      if (!WaitUntilMade(p, true)) return;
      const uint64_t first = uint64_t{p} * pieceValues_;
      steps_.takeInOrder(first, ValuesIn(first));
      if (!Report(p)) return;
    }
  }

  // Makes the pages of the next stretch of values ready, where the caller
  // gave them and one is left; false otherwise.
  bool PrefaultNextStretch() {
    if (nextStretch_.load(std::memory_order_relaxed) >= PrefaultStretches()) return false;
    const uint64_t k = nextStretch_.fetch_add(1);
    if (k >= PrefaultStretches()) return false;
    const uint64_t first = k * kValuesPerStretch;
    Prefault(steps_.cells + first, std::min<uint64_t>(kValuesPerStretch, values_ - first) * sizeof(float));
    return true;
  }

  uint64_t PrefaultStretches() const {
    return steps_.cells != nullptr ? (values_ + kValuesPerStretch - 1) / kValuesPerStretch : 0;
  }

  // Every other thread: pieces as they come, until there are no more.
  void RunHelper() {
    starting_.store(false, std::memory_order_release);
    for (;;) {
      uint32_t piece;
      if (TakePiece(piece)) {
        Make(piece);
        continue;
      }
      // The one reading of the next piece that decides both whether the
      // helper is done and which piece it sleeps for: read again, it could
      // be past the last piece, which is never published or woken for.
      const uint32_t next = next_.load(std::memory_order_seq_cst);
      if (next >= pieces_ || abandoned_.load(std::memory_order_acquire)) break;
      // Nothing to make yet: the pages of values to come, so that no
      // helper holds a piece (and its slot) up for a page fault later.
      if (PrefaultNextStretch()) continue;
      SleepUntilPublished(next);
    }
  }

  // Sleeps until the chain wakes the helpers (pieces are waiting, or the
  // last one is published) where piece p (< pieces_) is not published yet.
  void SleepUntilPublished(uint32_t p) {
    const uint32_t seen = wake_.load(std::memory_order_seq_cst);
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    if (published_.load(std::memory_order_seq_cst) <= p && !abandoned_.load(std::memory_order_seq_cst))
      wake_.wait(seen, std::memory_order_seq_cst);
    sleepers_.fetch_sub(1, std::memory_order_seq_cst);
  }

  // A function of its own: inlined into a loop that a try block
  // surrounds, the state went to memory and back at every step (1.2 times
  // the time); here it stays on the FPU's stack.
  [[gnu::noinline]] static void Fill(Generator& chain, Extended* states, uint32_t count) {
    chain.Fill(states, count);
  }

  // Piece p's states are in the ring. Where the pieces waiting show that
  // the threads awake are too few, a sleeping one is woken, or where none
  // sleeps one more helper starts (one at a time: the next only once the
  // last has begun); after the last piece every one is woken, to end.
  void Publish(uint32_t p) {
    published_.store(p + 1, std::memory_order_seq_cst);
    wake_.fetch_add(1, std::memory_order_seq_cst);
    const uint32_t sleeping = sleepers_.load(std::memory_order_seq_cst);
    if (p + 1 == pieces_) {
      if (sleeping > 0) wake_.notify_all();
      return;
    }
    if (p + 1 - next_.load(std::memory_order_seq_cst) < kWakeBacklog) return;
    if (sleeping > 0) {
      wake_.notify_one();
    } else if (mayStart_ && !starting_.load(std::memory_order_acquire)) {
      starting_.store(true, std::memory_order_release);
      if (!StartAnotherWorker()) {
        mayStart_ = false;
        starting_.store(false, std::memory_order_release);
      }
    }
  }

  // Reports piece p taken; false after a stop.
  bool Report(uint32_t p) {
    stage_.Report(p + 1, pieces_);
    if (!stage_.Stopping()) return true;
    Abandon();
    return false;
  }

  uint32_t ValuesIn(uint64_t first) const {
    return static_cast<uint32_t>(std::min<uint64_t>(pieceValues_, values_ - first));
  }
  uint32_t SlotOf(uint32_t piece) const { return piece % kSlots; }
  Extended* StatesOf(uint32_t piece) { return ring_.data() + std::size_t{SlotOf(piece)} * pieceValues_; }
  // Pieces made in piece p's slot once p is: those before it there too, as
  // a slot is written again only once its piece is made.
  static uint32_t MadeWith(uint32_t piece) { return piece / kSlots + 1; }

  bool TakePiece(uint32_t& piece) {
    uint32_t p = next_.load(std::memory_order_acquire);
    while (p < published_.load(std::memory_order_acquire) && !abandoned_.load(std::memory_order_relaxed)) {
      if (next_.compare_exchange_weak(p, p + 1, std::memory_order_acq_rel)) {
        piece = p;
        return true;
      }
    }
    return false;
  }

  void Make(uint32_t piece) {
    const uint64_t first = uint64_t{piece} * pieceValues_;
    steps_.transform(StatesOf(piece), first, ValuesIn(first));
    Slot& slot = slots_[SlotOf(piece)];
    slot.made.fetch_add(1, std::memory_order_seq_cst);
    if (slot.sleepers.load(std::memory_order_seq_cst) > 0) slot.made.notify_all();
  }

  // Waits until piece p is made, making pieces meanwhile where `making`;
  // false once the run is abandoned.
  bool WaitUntilMade(uint32_t p, bool making) {
    Slot& slot = slots_[SlotOf(p)];
    const uint32_t target = MadeWith(p);
    for (uint32_t seen = slot.made.load(std::memory_order_acquire); seen < target;
         seen = slot.made.load(std::memory_order_acquire)) {
      if (abandoned_.load(std::memory_order_acquire)) return false;
      uint32_t piece;
      if (making && TakePiece(piece)) {
        Make(piece);
        continue;
      }
      if (published_.load(std::memory_order_seq_cst) <= p) {
        // Not even published (the taking has caught up with the chain):
        // asleep as a helper is, woken with them, to make it or take it.
        SleepUntilPublished(p);
        continue;
      }
      slot.sleepers.fetch_add(1, std::memory_order_seq_cst);
      if (slot.made.load(std::memory_order_seq_cst) == seen && !abandoned_.load(std::memory_order_seq_cst))
        slot.made.wait(seen, std::memory_order_seq_cst);
      slot.sleepers.fetch_sub(1, std::memory_order_seq_cst);
    }
    return !abandoned_.load(std::memory_order_acquire);
  }

  // Lets every other thread go: no more pieces are handed out, and those
  // waiting for a piece or a slot wake up.
  void Abandon() {
    abandoned_.store(true, std::memory_order_seq_cst);
    wake_.fetch_add(1, std::memory_order_seq_cst);
    wake_.notify_all();
    for (Slot& slot : slots_) {
      slot.made.fetch_add(1, std::memory_order_seq_cst);
      slot.made.notify_all();
    }
  }

  // Each slot's count of pieces made in it, on a cache line of its own so
  // that the makers of neighbouring pieces do not contend for it.
  struct alignas(64) Slot {
    std::atomic<uint32_t> made{0};
    std::atomic<uint32_t> sleepers{0};  // the chain or the taking, waiting
  };

  Generator& generator_;
  const SampleSteps& steps_;
  const ProgressStage& stage_;
  const uint64_t values_;
  const uint32_t pieceValues_;
  const uint32_t pieces_;
  StateRing ring_;
  unsigned threads_ = 1;  // the threads asked for
  alignas(64) std::atomic<uint32_t> published_{0};  // pieces whose states are in the ring
  std::atomic<uint32_t> wake_{0};                   // a new piece, or the end
  alignas(64) std::atomic<uint32_t> next_{0};       // the next piece to hand out
  std::atomic<uint32_t> sleepers_{0};               // threads waiting for a piece
  std::atomic<uint64_t> nextStretch_{0};            // of the values' pages to make ready
  std::atomic<bool> abandoned_{false};
  std::atomic<bool> starting_{false};  // a helper asked for has not begun yet
  bool mayStart_ = true;               // the chain's: helpers are left to start
  std::array<Slot, kSlots> slots_{};
};

}  // namespace

void MakeSamples(Generator& generator, uint64_t values, unsigned threads, const SampleSteps& steps,
                 const ProgressStage& stage) {
  Pipeline pipeline(generator, values, steps, stage);
  // No more threads than pieces to keep them busy: the chain, the taking
  // and a helper for every piece beyond, and one thread for a run of a few
  // pieces, over before a thread would have started.
  const uint32_t pieces = pipeline.Pieces();
  threads = pieces < 4 ? 1u : static_cast<unsigned>(std::min<uint64_t>(std::max(threads, 1u), pieces));
  // Values made in the chain's own loop: no thread beside it would
  // shorten the run by more than the CPU time it would cost.
  if (steps.makeAndTake) threads = 1;
  if (threads > 1) {
    // No room for the ring: as on one thread, which needs none.
    try {
      pipeline.MakeRing();
    } catch (const std::bad_alloc&) {
      threads = 1;
    }
  }
  if (threads == 1) {
    pipeline.RunAlone();
  } else {
    pipeline.SetThreads(threads);
    // The calling thread, the chain and the helpers that make pages ready
    // at once; the others as the pieces waiting ask for them, so that a run
    // whose values keep up with the chain on fewer threads starts no more.
    RunOnWorkersAsNeeded(threads, pipeline.ThreadsAtOnce(threads) - 1, [&pipeline] { pipeline.Run(); });
  }
  stage.ThrowIfStopping();
}

}  // namespace glimbo::stats
