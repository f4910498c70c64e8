#include "stats/parallel_samples.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "stats/workers.h"

namespace glimbo::stats {
namespace {

// A piece is a few tenths of a millisecond of Rayleigh values: small enough
// to share out evenly and to hear a stop at once, large enough that taking
// one costs nothing next to it. The ring holds kSlots blocks of states
// (under a megabyte), the chain running kLag blocks ahead of the taking so
// that the other threads always have pieces to make.
constexpr uint32_t kUnitsPerPiece = 1024;
constexpr uint32_t kPiecesPerBlock = 4;
constexpr uint32_t kSlots = 4;
constexpr uint64_t kLag = kSlots - 1;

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

  // The calling thread: the chain, a share of the pieces, and the taking.
  // Whatever it throws (a listener's failure) lets the helpers go first, as
  // a stop does: they wait for the chain.
  void RunChain() {
    try {
      RunChainUntilTaken();
    } catch (...) {
      Abandon();
      throw;
    }
  }

  // Every other thread: pieces as they come, until there are no more.
  void RunHelper() {
    for (;;) {
      uint64_t piece;
      if (TakePiece(piece)) {
        Make(piece);
        continue;
      }
      if (next_.load(std::memory_order_acquire) >= pieces_ || abandoned_.load(std::memory_order_acquire)) return;
      const uint64_t seen = published_.load(std::memory_order_acquire);
      if (next_.load(std::memory_order_acquire) < seen) continue;
      published_.wait(seen, std::memory_order_acquire);
    }
  }

private:
  void RunChainUntilTaken() {
    Generator chain = generator_;
    for (uint64_t b = 0; b < blocks_ + kLag; ++b) {
      if (b < blocks_) Generate(chain, b);
      if (b < kLag) continue;
      const uint64_t taken = b - kLag;
      WaitUntilMade(taken);
      const uint64_t first = taken * blockValues_;
      steps_.takeInOrder(first, ValuesIn(first, blockValues_));
      stage_.Report(taken + 1, blocks_);
      if (stage_.Stopping()) {
        Abandon();
        return;
      }
    }
    generator_ = chain;
  }

  uint32_t ValuesIn(uint64_t first, uint32_t most) const {
    return static_cast<uint32_t>(std::min<uint64_t>(most, values_ - first));
  }
  uint32_t SlotOf(uint64_t block) const { return static_cast<uint32_t>(block % kSlots); }
  uint32_t PiecesIn(uint64_t block) const {
    return static_cast<uint32_t>(std::min<uint64_t>(kPiecesPerBlock, pieces_ - block * kPiecesPerBlock));
  }

  // The slot's last block was taken kLag + 1 blocks ago, so it is free.
  // A function of its own: inlined into the chain's loop, which a try block
  // surrounds, the state went to memory and back at every step (1.2 times
  // the time); here it stays on the FPU's stack.
  [[gnu::noinline]] void Generate(Generator& chain, uint64_t block) {
    const uint64_t first = block * blockValues_;
    chain.Fill(&states_[std::size_t{SlotOf(block)} * blockValues_], ValuesIn(first, blockValues_));
    made_[SlotOf(block)].store(0, std::memory_order_relaxed);
    published_.store(std::min<uint64_t>((block + 1) * kPiecesPerBlock, pieces_), std::memory_order_release);
    published_.notify_all();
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

  // Makes pieces (of this block or later ones) until every piece of the
  // block is made, then waits for the other threads' last ones.
  void WaitUntilMade(uint64_t block) {
    std::atomic<uint32_t>& made = made_[SlotOf(block)];
    for (uint32_t seen = made.load(std::memory_order_acquire); seen < PiecesIn(block);
         seen = made.load(std::memory_order_acquire)) {
      uint64_t piece;
      if (TakePiece(piece)) {
        Make(piece);
      } else {
        made.wait(seen, std::memory_order_acquire);
      }
    }
  }

  // Lets the helpers go: no more pieces are handed out, and those waiting
  // for the chain wake up.
  void Abandon() {
    abandoned_.store(true, std::memory_order_release);
    published_.fetch_add(1, std::memory_order_acq_rel);
    published_.notify_all();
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
  std::atomic<uint64_t> published_{0};  // pieces whose states are made
  std::atomic<uint64_t> next_{0};       // the next piece to hand out
  std::array<std::atomic<uint32_t>, kSlots> made_{};  // pieces made of each slot's block
  std::atomic<bool> abandoned_{false};
};

}  // namespace

void MakeSamples(Generator& generator, uint64_t values, unsigned threads, const SampleSteps& steps,
                 const ProgressStage& stage) {
  Pipeline pipeline(generator, values, steps, stage);
  // A run of a few blocks is over before a thread would have started.
  threads = static_cast<unsigned>(std::clamp<uint64_t>(pipeline.Blocks() / 2, 1, std::max(threads, 1u)));
  const std::thread::id caller = std::this_thread::get_id();
  RunOnWorkers(threads, [&pipeline, caller] {
    if (std::this_thread::get_id() == caller) {
      pipeline.RunChain();
    } else {
      pipeline.RunHelper();
    }
  });
  stage.ThrowIfStopping();
}

}  // namespace glimbo::stats
