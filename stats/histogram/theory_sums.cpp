// The theory sums. Each bin's cell is a chain of narrowed additions, so a
// bin stays on one thread and takes its terms in the order of j; the bins
// themselves are independent and are handed out to the threads: one by one
// for a distribution without a fast form, whose exact terms leap where its
// density's shape allows (term_leaps.h), in groups of up to sixteen for the
// Rayleigh axes. A Rayleigh group sums
// its bins' first kSideBySide pairs side by side, term by term, in up to four
// vectors of four lanes, so that the chains of several bins keep the core
// busy: in runs of kRunLength, each run's terms approximated first, mostly by
// recurrence (see rayleigh_fast_term.h), then added and decided in double,
// the few undecided ones computed exactly. From there each bin goes on alone
// in leaps over the terms that all move its cell by the same step
// (rayleigh_leaps.h). Which thread sums which bin, and which vector unit runs
// the lanes, changes nothing.
#include "stats/histogram/theory_sums.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "stats/call_apart.h"
#include "stats/distributions/rayleigh.h"
#include "stats/histogram/rayleigh_fast_term.h"
#include "stats/histogram/rayleigh_leaps.h"
#include "stats/histogram/term_leaps.h"
#include "stats/workers.h"

namespace glimbo::stats {
namespace {

constexpr uint32_t kBlock = 256;             // pairs whose offsets are kept at a time
constexpr uint32_t kHalves = 4;              // vectors of four bins
constexpr uint32_t kLanes = 4 * kHalves;     // bins summed side by side
constexpr uint64_t kTermsPerThread = 50000;  // below this a thread costs more than it saves
// The first pairs of a bin, whose terms change the small cell by uneven
// steps, are summed side by side; the rest leap.
constexpr uint64_t kSideBySide = kBlock;

struct BinGroup {
  const HistogramAxis* axis;
  uint32_t firstBin;
  uint32_t lanes;
  const ProgressStage* stage;  // asked in long loops whether to stop
};

uint64_t PairsOf(const HistogramAxis& axis) {
  return axis.first < axis.drawCount ? (uint64_t{axis.drawCount} - axis.first + 1) / 2 : 0;
}

// A lane whose points all lie on one side of zero (start and offsets of one
// sign) can take its point as double(start) + offset' within kPointError,
// and its terms by recurrence.
bool OneSign(Extended start, double width) {
  return (start >= 0 && width >= 0) || (start <= 0 && width <= 0);
}

// The offsets of one block of pairs: in double always, in extended (what the
// exact terms need) only when a term asks for them.
class BlockOffsets {
public:
  BlockOffsets(const HistogramAxis& axis) : axis_(axis) {}

  void Start(uint32_t firstIndex, uint32_t count) {
    firstIndex_ = firstIndex;
    count_ = count;
    extendedReady_ = false;
    const double width = axis_.width, drawCount = axis_.drawCount;
    for (uint32_t k = 0; k < count; ++k)
      fast_[k] = static_cast<double>(firstIndex + 2 * k) * width * 0.5 / drawCount;
  }
  double Fast(uint32_t k) const { return fast_[k]; }
  Extended ExtendedAt(uint32_t k) {
    if (!extendedReady_) {
      for (uint32_t m = 0; m < count_; ++m)
        extended_[m] = TheoryOffset(firstIndex_ + 2 * m, axis_.width, axis_.drawCount);
      extendedReady_ = true;
    }
    return extended_[k];
  }

private:
  const HistogramAxis& axis_;
  uint32_t firstIndex_ = 0, count_ = 0;
  bool extendedReady_ = false;
  double fast_[kBlock];
  Extended extended_[kBlock];
};

struct GroupLanes {
  Extended starts[kLanes];
  Double4 fastStarts[kHalves];
  Int4 oneSign[kHalves];     // lanes whose points stay on one side of zero
  Int4 unused[kHalves];      // lanes beyond the group: always decided
  Int4x32 unusedCells[kHalves];
  Float4 cells[kHalves];
};

// One run's terms of one vector: by recurrence when every lane allows it,
// else one by one from points rounded from the extended sums.
GLIMBO_VECTOR_INLINE void RunTerms(const GroupLanes& lanes, uint32_t h, BlockOffsets& offsets,
                                   uint32_t begin, uint32_t end, double step, Double4 stepFactor,
                                   const DoubleScale& scale, Double4* terms) {
  const Double4 x0 = lanes.fastStarts[h] + offsets.Fast(begin);
  const Double4 first = ApproximateTerms(x0, scale);
  const Double4 last = ApproximateTerms(lanes.fastStarts[h] + offsets.Fast(end - 1), scale);
  const Int4 smooth = RunIsSmooth(lanes.oneSign[h], x0, step, scale, first, last);
  const Int4 zero = RunIsZero(lanes.oneSign[h], first, last);
  if (AllSet(smooth | zero | lanes.unused[h])) {
    TermRun run = StartRun(x0, step, scale);
    for (uint32_t k = begin; k < end; ++k) {
      const Double4 term = NextRunTerm(run, lanes.fastStarts[h] + offsets.Fast(k), stepFactor, scale);
      terms[k - begin] = smooth ? term : first;
    }
    return;
  }
  for (uint32_t k = begin; k < end; ++k) {
    Double4 x;
    for (uint32_t m = 0; m < 4; ++m)
      x[m] = static_cast<double>(lanes.starts[4 * h + m] + offsets.ExtendedAt(k));
    terms[k - begin] = ApproximateTerms(x, scale);
  }
}

GLIMBO_VECTOR_INLINE void SumGroupBody(const BinGroup& group) {
  const HistogramAxis& axis = *group.axis;
  const DoubleScale scale(axis.sigmaSquared);
  const Extended sigmaSquared = axis.sigmaSquared;
  const double step = axis.width / static_cast<double>(axis.drawCount);  // between two pairs
  const Double4 stepFactor = StepFactor(step, scale);
  const uint32_t halves = (group.lanes + 3) / 4;  // vectors with a lane in use
  GroupLanes lanes;
  for (uint32_t l = 0; l < kLanes; ++l) {
    const bool live = l < group.lanes;
    lanes.starts[l] = live ? TheoryStart(group.firstBin + l, axis.width, axis.minimum) : 0;
    const bool fast = live && OneSign(lanes.starts[l], axis.width) && stepFactor[0] == stepFactor[0];
    lanes.fastStarts[l / 4][l % 4] = static_cast<double>(lanes.starts[l]);
    lanes.oneSign[l / 4][l % 4] = fast ? -1 : 0;
    lanes.unused[l / 4][l % 4] = live ? 0 : -1;
    lanes.cells[l / 4][l % 4] = 0.0f;
  }
  for (uint32_t h = 0; h < halves; ++h)
    lanes.unusedCells[h] = __builtin_convertvector(lanes.unused[h], Int4x32);

  BlockOffsets offsets(axis);
  Double4 terms[kHalves][kRunLength];
  Double4 margins[kHalves][kRunLength];
  const uint64_t pairs = std::min<uint64_t>(PairsOf(axis), kSideBySide);
  for (uint64_t done = 0; done < pairs; done += kBlock) {
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(kBlock, pairs - done));
    offsets.Start(static_cast<uint32_t>(axis.first + 2 * done), count);
    for (uint32_t begin = 0; begin < count; begin += kRunLength) {
      const uint32_t end = std::min(count, begin + kRunLength);
      // The run's terms first; then C for the whole run, the cell's size at
      // its start plus every term's (each narrowing may add 2^-24, the sums
      // of the bound a few 2^-53: 2^-17 covers kRunLength = 64 steps). A NaN term leaves
      // C undefined and its lane to the exact terms for this run.
      for (uint32_t h = 0; h < halves; ++h) {
        RunTerms(lanes, h, offsets, begin, end, step, stepFactor, scale, terms[h]);
        Double4 bound = Abs(__builtin_convertvector(lanes.cells[h], Double4));
        for (uint32_t k = 0; k < end - begin; ++k) bound += Abs(terms[h][k]);
        bound *= 1 + 0x1p-17;
        for (uint32_t k = 0; k < end - begin; ++k) margins[h][k] = TermMargin(terms[h][k], bound);
      }
      // Optimistically, every term decided: the chains stay in the vector
      // unit. A vector where some lane was left open takes the run again,
      // from its cells at the run's start, with the exact terms where needed.
      Float4 atStart[kHalves];
      Int4x32 open[kHalves];
      for (uint32_t h = 0; h < halves; ++h) {
        atStart[h] = lanes.cells[h];
        open[h] = Int4x32{0, 0, 0, 0};
      }
      Float4 cells[kHalves];
      for (uint32_t h = 0; h < halves; ++h) cells[h] = lanes.cells[h];
      for (uint32_t k = 0; k < end - begin; ++k) {
        for (uint32_t h = 0; h < halves; ++h) {
          Float4 next;
          open[h] |= ~DecideCells(cells[h], terms[h][k], margins[h][k], next);
          cells[h] = next;
        }
      }
      for (uint32_t h = 0; h < halves; ++h) lanes.cells[h] = cells[h];
      for (uint32_t h = 0; h < halves; ++h) {
        if (AllSet(~open[h] | lanes.unusedCells[h])) continue;
        Float4& cells = lanes.cells[h];
        cells = atStart[h];
        for (uint32_t k = begin; k < end; ++k) {
          Float4 next;
          const Int4x32 decided =
              DecideCells(cells, terms[h][k - begin], margins[h][k - begin], next) | lanes.unusedCells[h];
          for (uint32_t m = 0; m < 4; ++m) {
            if (decided[m]) continue;
            const Extended x = lanes.starts[4 * h + m] + offsets.ExtendedAt(k);
            next[m] = AddTerm(cells[m], RayleighTerm(x, sigmaSquared));
          }
          cells = next;
        }
      }
    }
  }
  // The rest lane by lane, mostly in leaps (rayleigh_leaps.h); in
  // WebAssembly each lane as a call of its own, which Node.js runs from its
  // optimised compilation after the first few (call_apart.h).
  const RayleighLeaps leaps(axis, *group.stage);
  for (uint32_t l = 0; l < group.lanes; ++l) {
#if defined(__EMSCRIPTEN__)
    CallApart([&, l] {
      axis.theory[group.firstBin + l] = leaps.Finish(lanes.starts[l], lanes.cells[l / 4][l % 4], pairs);
    });
#else
    axis.theory[group.firstBin + l] = leaps.Finish(lanes.starts[l], lanes.cells[l / 4][l % 4], pairs);
#endif
  }
}

void SumGroupBaseline(const BinGroup& group) { SumGroupBody(group); }

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void SumGroupAvx2(const BinGroup& group) { SumGroupBody(group); }

// The same vectors with AVX-512's encodings: mask registers for every
// comparison and blend, its conversions between the widths.
__attribute__((target("avx2,avx512f,avx512vl,avx512dq,avx512bw"))) void SumGroupAvx512(const BinGroup& group) {
  SumGroupBody(group);
}
#else
// Other processors have their own vectors only: the baseline's.
void SumGroupAvx2(const BinGroup& group) { SumGroupBody(group); }
void SumGroupAvx512(const BinGroup& group) { SumGroupBody(group); }
#endif

// An axis whose theory is a level: every point sets the cell to it; with no
// pair it stays 0.
void FillLevel(const HistogramAxis& axis) {
  std::fill(axis.theory, axis.theory + axis.bins, PairsOf(axis) > 0 ? axis.law->theoryLevel : 0.0f);
}

// A distribution whose terms have no fast form: each bin's exact terms in
// leaps, one bin per group.
void SumInLeaps(const BinGroup& group) {
  const TermLeaps leaps(*group.axis, *group.stage);
  for (uint32_t l = 0; l < group.lanes; ++l) group.axis->theory[group.firstBin + l] = leaps.Cell(group.firstBin + l);
}

void AddGroups(const HistogramAxis& axis, uint32_t groupSize, const ProgressStage& stage,
               std::vector<BinGroup>& groups) {
  for (uint32_t first = 0; first < axis.bins; first += groupSize)
    groups.push_back({&axis, first, std::min(groupSize, axis.bins - first), &stage});
}

}  // namespace

VectorUnit BestVectorUnit() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
    return VectorUnit::Avx512;
  return __builtin_cpu_supports("avx2") ? VectorUnit::Avx2 : VectorUnit::Baseline;
#else
  return VectorUnit::Baseline;
#endif
}

const char* VectorUnitName(VectorUnit unit) {
  switch (unit) {
    case VectorUnit::Avx512: return "avx512";
    case VectorUnit::Avx2: return "avx2";
    case VectorUnit::Baseline: break;
  }
#if defined(__x86_64__) || defined(__i386__)
  return "sse2";
#else
  return "baseline";
#endif
}

void TheorySums(std::span<const HistogramAxis> axes, unsigned threads, VectorUnit unit,
                const ProgressStage& stage) {
  // The leaping bins first: each is long, so the threads share them out best
  // while the quick groups are left to even up the end.
  std::vector<BinGroup> plain, fast;
  uint64_t terms = 0;
  for (const HistogramAxis& axis : axes) {
    if (axis.law->theoryTerm == nullptr || PairsOf(axis) == 0) {
      FillLevel(axis);
      continue;
    }
    terms += axis.bins * PairsOf(axis);
    if (axis.law->fastTheory == FastTheory::RayleighDensity) {
      AddGroups(axis, kLanes, stage, fast);
    } else {
      AddGroups(axis, 1, stage, plain);
    }
  }
  if (plain.empty() && fast.empty()) return;
  threads = static_cast<unsigned>(std::clamp<uint64_t>(terms / kTermsPerThread, 1, std::max(threads, 1u)));
  const std::size_t plainCount = plain.size();
  std::vector<BinGroup> groups = std::move(plain);
  groups.insert(groups.end(), fast.begin(), fast.end());
  // A thread beyond the groups would start only to find none left.
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, groups.size()));
  const auto sum = unit == VectorUnit::Avx512 ? SumGroupAvx512
                   : unit == VectorUnit::Avx2 ? SumGroupAvx2
                                              : SumGroupBaseline;
  // Every thread stops taking groups once a stop is asked for; only the
  // calling thread reports, how many groups have been handed out.
  std::atomic<std::size_t> next{0};
  const std::thread::id caller = std::this_thread::get_id();
  RunOnWorkers(threads, [&groups, &next, plainCount, sum, &stage, caller] {
    const bool reporting = std::this_thread::get_id() == caller;
    // Also before its first group: the helpers, started first, may have
    // taken every group by then, and a stop asked for in this stage must
    // still be heard in it.
    if (reporting) stage.Report(std::min(next.load(), groups.size()), groups.size());
    for (std::size_t g = next++; g < groups.size() && !stage.Stopping(); g = next++) {
      if (g < plainCount) {
        SumInLeaps(groups[g]);
      } else {
        sum(groups[g]);
      }
      if (reporting) stage.Report(std::min(next.load(), groups.size()), groups.size());
    }
  });
  stage.ThrowIfStopping();
}

}  // namespace glimbo::stats
