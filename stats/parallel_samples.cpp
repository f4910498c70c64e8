#include "stats/parallel_samples.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "stats/workers.h"

namespace glimbo::stats {
namespace {

// A piece is about a tenth of a millisecond of Rayleigh values: small
// enough to share out evenly and to hear a stop at once, large enough that
// the wake-up of the helper that makes it costs nothing next to it (a
// quarter of this size woke a helper every few tens of microseconds, and on
// 13 processors took 10 % more CPU time). The ring holds kSlots blocks of
// states (3 MB for points), the chain running up to kSlots - 1 blocks ahead
// of the taking so that the other threads always have pieces to make.
constexpr uint32_t kUnitsPerPiece = 4096;
constexpr uint32_t kPiecesPerBlock = 4;
constexpr uint32_t kSlots = 4;

// On two threads or more the chain runs on a thread of its own (worker 1)
// and the calling thread takes the blocks in order, so that the two serial
// works overlap; both make pieces when they would otherwise wait, and the
// other threads make pieces only. On one thread it does all three in turn.
// A helper is woken for each piece the chain hands out, not all of them for
// every block.
class Pipeline {
public:
  Pipeline(Generator& generator, uint64_t values, const SampleSteps& steps, const ProgressStage& stage)
      : generator_(generator),
        steps_(steps),
        stage_(stage),
        values_(values),
        pieceValues_(steps.unit * kUnitsPerPiece),
        blockValues_(pieceValues_ * kPiecesPerBlock),
        pieces_((values + pieceValues_ - 1) / pieceValues_),
        blocks_((values + blockValues_ - 1) / blockValues_),
        // Zeroed: a stopped run may turn states that were never made.
        states_(std::size_t{kSlots} * blockValues_, 0.0) {}

  uint64_t Blocks() const { return blocks_; }
  void SetThreads(unsigned threads) { threads_ = threads; }

  void Run() {
    if (WorkerIndex() == 0) {
      // Whatever the taking throws (a listener's failure) lets the others
      // go first, as a stop does: they wait for the chain or the taking.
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

private:
  // One thread: the chain, each block's pieces and its taking in turn, the
  // block's states and values still in the cache.
  void RunAlone() {
    Generator chain = generator_;
    for (uint64_t b = 0; b < blocks_; ++b) {
      Generate(chain, b);
      if (!Take(b)) return;
    }
    generator_ = chain;
  }

  // The chain's thread: a block into each slot once its last block is
  // taken, making pieces meanwhile.
  void RunChain() {
    Generator chain = generator_;
    for (uint64_t b = 0; b < blocks_; ++b) {
      if (b >= kSlots && !WaitUntilTaken(b - kSlots)) return;
      Generate(chain, b);
    }
    generator_ = chain;
  }

  // The calling thread: each block once it is made, in order.
  void RunTaking() {
    for (uint64_t b = 0; b < blocks_; ++b) {
      if (!WaitUntilPublished(b) || !Take(b)) return;
    }
  }

  // Every other thread: pieces as they come, until there are no more.
  void RunHelper() {
    helpers_.fetch_add(1, std::memory_order_relaxed);
    RunHelperUntilDone();
    helpers_.fetch_sub(1, std::memory_order_relaxed);
  }

  void RunHelperUntilDone() {
    for (;;) {
      uint64_t piece;
      if (TakePiece(piece)) {
        Make(piece);
        continue;
      }
      if (next_.load(std::memory_order_acquire) >= pieces_ || abandoned_.load(std::memory_order_acquire)) return;
      const uint32_t seen = wake_.load(std::memory_order_seq_cst);
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      if (next_.load(std::memory_order_seq_cst) >= published_.load(std::memory_order_seq_cst) &&
          !abandoned_.load(std::memory_order_seq_cst))
        wake_.wait(seen, std::memory_order_seq_cst);
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
    }
  }

  // Takes block b once its pieces are made; false after a stop.
  bool Take(uint64_t b) {
    WaitUntilMade(b);
    if (abandoned_.load(std::memory_order_acquire)) return false;
    const uint64_t first = b * blockValues_;
    steps_.takeInOrder(first, ValuesIn(first, blockValues_));
    taken_.store(static_cast<uint32_t>(b + 1), std::memory_order_release);
    taken_.notify_one();  // the chain, if it waits for the slot
    stage_.Report(b + 1, blocks_);
    if (stage_.Stopping()) {
      Abandon();
      return false;
    }
    return true;
  }

  uint32_t ValuesIn(uint64_t first, uint32_t most) const {
    return static_cast<uint32_t>(std::min<uint64_t>(most, values_ - first));
  }
  uint32_t SlotOf(uint64_t block) const { return static_cast<uint32_t>(block % kSlots); }
  uint32_t PiecesIn(uint64_t block) const {
    return static_cast<uint32_t>(std::min<uint64_t>(kPiecesPerBlock, pieces_ - block * kPiecesPerBlock));
  }

  // The slot's last block was taken, so it is free. A function of its own:
  // inlined into the chain's loop, which a try block surrounds, the state
  // went to memory and back at every step (1.2 times the time); here it
  // stays on the FPU's stack.
  [[gnu::noinline]] void Generate(Generator& chain, uint64_t block) {
    const uint64_t first = block * blockValues_;
    chain.Fill(&states_[std::size_t{SlotOf(block)} * blockValues_], ValuesIn(first, blockValues_));
    made_[SlotOf(block)].store(0, std::memory_order_relaxed);
    published_.store(std::min<uint64_t>((block + 1) * kPiecesPerBlock, pieces_), std::memory_order_seq_cst);
    wake_.fetch_add(1, std::memory_order_seq_cst);
    // One more helper where the pieces before these are still waiting or
    // no helper is awake, so that only as many are awake as the pieces
    // keep busy (the taking and the chain make pieces too); after the last
    // block every one, to end.
    const uint32_t sleeping = sleepers_.load(std::memory_order_seq_cst);
    if (sleeping > 0) {
      if (block + 1 == blocks_) {
        wake_.notify_all();
      } else if (published_.load(std::memory_order_relaxed) - next_.load(std::memory_order_relaxed) >
                     PiecesIn(block) ||
                 sleeping == helpers_.load(std::memory_order_relaxed)) {
        wake_.notify_one();
      }
    }
    publishedBlocks_.store(static_cast<uint32_t>(block + 1), std::memory_order_release);
    publishedBlocks_.notify_one();
  }

  bool TakePiece(uint64_t& piece) {
    uint64_t p = next_.load(std::memory_order_acquire);
    while (p < published_.load(std::memory_order_acquire) && p < pieces_ &&
           !abandoned_.load(std::memory_order_relaxed)) {
      if (next_.compare_exchange_weak(p, p + 1, std::memory_order_acq_rel)) {
        piece = p;
        return true;
      }
    }
    return false;
  }

  void Make(uint64_t piece) {
    const uint64_t block = piece / kPiecesPerBlock;
    const uint32_t slot = SlotOf(block);
    const uint64_t first = piece * pieceValues_;
    const Extended* states =
        &states_[std::size_t{slot} * blockValues_ + (piece % kPiecesPerBlock) * pieceValues_];
    steps_.transform(states, first, ValuesIn(first, pieceValues_));
    if (made_[slot].fetch_add(1, std::memory_order_acq_rel) + 1 == PiecesIn(block)) made_[slot].notify_all();
  }

  // Waits, making pieces meanwhile where `making`, until `counter` reaches
  // `target` or the run is abandoned; false then.
  bool WaitFor(std::atomic<uint32_t>& counter, uint32_t target, bool making = true) {
    for (uint32_t seen = counter.load(std::memory_order_acquire); seen < target;
         seen = counter.load(std::memory_order_acquire)) {
      if (abandoned_.load(std::memory_order_acquire)) return false;
      uint64_t piece;
      if (making && TakePiece(piece)) {
        Make(piece);
      } else {
        counter.wait(seen, std::memory_order_acquire);
      }
    }
    return !abandoned_.load(std::memory_order_acquire);
  }

  bool WaitUntilPublished(uint64_t block) { return WaitFor(publishedBlocks_, static_cast<uint32_t>(block + 1)); }
  // The chain's thread makes pieces only where there are no helpers to:
  // it is the run's pace, and a piece it makes holds the chain up.
  bool WaitUntilTaken(uint64_t block) { return WaitFor(taken_, static_cast<uint32_t>(block + 1), threads_ <= 2); }
  // Every piece of the block made (its states published before).
  void WaitUntilMade(uint64_t block) { WaitFor(made_[SlotOf(block)], PiecesIn(block)); }

  // Lets every other thread go: no more pieces are handed out, and those
  // waiting for the chain, the taking or a block wake up.
  void Abandon() {
    abandoned_.store(true, std::memory_order_seq_cst);
    wake_.fetch_add(1, std::memory_order_seq_cst);
    wake_.notify_all();
    taken_.fetch_add(1, std::memory_order_acq_rel);
    taken_.notify_all();
    publishedBlocks_.fetch_add(1, std::memory_order_acq_rel);
    publishedBlocks_.notify_all();
    for (std::atomic<uint32_t>& made : made_) {
      made.fetch_add(1, std::memory_order_acq_rel);
      made.notify_all();
    }
  }

  Generator& generator_;
  const SampleSteps& steps_;
  const ProgressStage& stage_;
  const uint64_t values_;
  const uint32_t pieceValues_;
  const uint32_t blockValues_;
  const uint64_t pieces_;
  const uint64_t blocks_;
  std::vector<Extended> states_;
  std::atomic<uint64_t> published_{0};        // pieces whose states are made
  std::atomic<uint64_t> next_{0};             // the next piece to hand out
  std::atomic<uint32_t> publishedBlocks_{0};  // blocks whose states are made
  std::atomic<uint32_t> taken_{0};            // blocks taken
  std::atomic<uint32_t> wake_{0};             // a new block, or the end
  std::atomic<uint32_t> sleepers_{0};         // helpers waiting for one
  std::atomic<uint32_t> helpers_{0};          // helpers running
  unsigned threads_ = 1;                      // the threads asked for
  std::array<std::atomic<uint32_t>, kSlots> made_{};  // pieces made of each slot's block
  std::atomic<bool> abandoned_{false};
};

}  // namespace

void MakeSamples(Generator& generator, uint64_t values, unsigned threads, const SampleSteps& steps,
                 const ProgressStage& stage) {
  Pipeline pipeline(generator, values, steps, stage);
  // A run of a few blocks is over before a thread would have started.
  threads = static_cast<unsigned>(std::clamp<uint64_t>(pipeline.Blocks() / 2, 1, std::max(threads, 1u)));
  pipeline.SetThreads(threads);
  RunOnWorkers(threads, [&pipeline] { pipeline.Run(); });
  stage.ThrowIfStopping();
}

}  // namespace glimbo::stats
