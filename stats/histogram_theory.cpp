// The theory sums of the Rayleigh axes. Each bin's cell is a chain of
// narrowed additions, so a bin stays on one thread and takes its terms in the
// order of j; the bins themselves are independent. They are handed out to
// the threads in small groups, and a group sums its bins side by side, term
// by term, so the chains of several bins keep the core busy. The pairs are
// taken block by block: a block's offsets (one division each) serve every
// bin of the group, and its terms are approximated before any is added (see
// histogram_fast_term.h). Which thread sums which bin changes nothing.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "histogram_bins.h"
#include "histogram_fast_term.h"
#include "histogram_workers.h"

namespace glimbo::stats {
namespace {

constexpr uint32_t kBlock = 256;             // pairs whose offsets and terms are kept at a time
constexpr uint32_t kLanes = 8;               // bins summed side by side
constexpr uint64_t kTermsPerThread = 50000;  // below this a thread costs more than it saves
constexpr uint32_t kGroupsPerThread = 4;     // enough to even out unequal groups

struct BinGroup {
  const HistogramAxis* axis;
  uint32_t firstBin;
  uint32_t lanes;
};

uint64_t PairsOf(const HistogramAxis& axis) {
  return axis.first < axis.drawCount ? (uint64_t{axis.drawCount} - axis.first + 1) / 2 : 0;
}

void SumGroup(const BinGroup& group) {
  const HistogramAxis& axis = *group.axis;
  const DoubleScale scale(axis.sigmaSquared);
  const long double sigmaSquared = axis.sigmaSquared;
  long double starts[kLanes];
  float cells[kLanes];
  for (uint32_t l = 0; l < group.lanes; ++l) {
    starts[l] = TheoryStart(group.firstBin + l, axis.width, axis.minimum);
    cells[l] = 0.0f;
  }
  long double offsets[kBlock];
  double terms[kLanes][kBlock];
  const uint64_t pairs = PairsOf(axis);
  for (uint64_t done = 0; done < pairs; done += kBlock) {
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(kBlock, pairs - done));
    const uint32_t j0 = static_cast<uint32_t>(axis.first + 2 * done);
    for (uint32_t k = 0; k < count; ++k)
      offsets[k] = TheoryOffset(j0 + 2 * k, axis.width, axis.drawCount);
    for (uint32_t l = 0; l < group.lanes; ++l)
      for (uint32_t k = 0; k < count; ++k)
        terms[l][k] = ApproximateTerm(static_cast<double>(starts[l] + offsets[k]), scale);
    for (uint32_t k = 0; k < count; ++k) {
      for (uint32_t l = 0; l < group.lanes; ++l) {
        float next;
        cells[l] = DecideCell(cells[l], terms[l][k], next)
                       ? next
                       : AddTerm(cells[l], RayleighTerm(starts[l] + offsets[k], sigmaSquared));
      }
    }
  }
  std::copy(cells, cells + group.lanes, axis.theory + group.firstBin);
}

// A uniform axis: every term sets the cell to 0.5; with no pair it stays 0.
void FillUniform(const HistogramAxis& axis) {
  std::fill(axis.theory, axis.theory + axis.bins, PairsOf(axis) > 0 ? 0.5f : 0.0f);
}

std::vector<BinGroup> Groups(std::span<const HistogramAxis> axes, uint32_t groupSize) {
  std::vector<BinGroup> groups;
  for (const HistogramAxis& axis : axes)
    for (uint32_t first = 0; first < axis.bins; first += groupSize)
      groups.push_back({&axis, first, std::min(groupSize, axis.bins - first)});
  return groups;
}

}  // namespace

void TheorySums(std::span<const HistogramAxis> axes, unsigned threads) {
  std::vector<HistogramAxis> rayleigh;
  uint64_t bins = 0, terms = 0;
  for (const HistogramAxis& axis : axes) {
    if (axis.rayleigh && PairsOf(axis) > 0) {
      rayleigh.push_back(axis);
      bins += axis.bins;
      terms += axis.bins * PairsOf(axis);
    } else {
      FillUniform(axis);
    }
  }
  if (bins == 0) return;
  threads = static_cast<unsigned>(std::clamp<uint64_t>(terms / kTermsPerThread, 1, std::max(threads, 1u)));
  const uint64_t wanted = uint64_t{threads} * kGroupsPerThread;
  const uint32_t groupSize = static_cast<uint32_t>(std::clamp<uint64_t>((bins + wanted - 1) / wanted, 1, kLanes));
  const std::vector<BinGroup> groups = Groups(rayleigh, groupSize);
  std::atomic<std::size_t> next{0};
  RunOnWorkers(threads, [&groups, &next] {
    for (std::size_t g = next++; g < groups.size(); g = next++) SumGroup(groups[g]);
  });
}

void FastBinPasses(const HistogramAxis& x, const HistogramAxis& z, unsigned threads) {
  CountBins(x);
  CountBins(z);
  const HistogramAxis axes[] = {x, z};
  TheorySums(axes, threads);
}

unsigned DefaultBinThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

}  // namespace glimbo::stats
