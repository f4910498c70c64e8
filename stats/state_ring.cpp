#include "stats/state_ring.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include "stats/huge_pages.h"

namespace glimbo::stats {

// The chain writes the states into storage where no constructor ran.
static_assert(std::is_trivially_copyable_v<Extended>);

StateRing::StateRing(std::size_t states) {
  if (states == 0) return;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // A mapping one huge page larger than a whole number of them, cut down
  // to the aligned part: no address space is kept beyond what is used.
  const std::size_t bytes = (states * sizeof(Extended) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  void* mapped = mmap(nullptr, bytes + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped != MAP_FAILED) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = aligned + bytes;
    if (start + bytes + kHugePageBytes > tail) munmap(reinterpret_cast<void*>(tail), start + bytes + kHugePageBytes - tail);
    PreferHugePages(reinterpret_cast<void*>(aligned), bytes);
    states_ = reinterpret_cast<Extended*>(aligned);
    mappedBytes_ = bytes;
    return;
  }
#endif
  states_ = new Extended[states];
}

StateRing::StateRing(StateRing&& other) noexcept
    : states_(std::exchange(other.states_, nullptr)), mappedBytes_(std::exchange(other.mappedBytes_, 0)) {}

StateRing& StateRing::operator=(StateRing&& other) noexcept {
  if (this != &other) {
    Release();
    states_ = std::exchange(other.states_, nullptr);
    mappedBytes_ = std::exchange(other.mappedBytes_, 0);
  }
  return *this;
}

StateRing::~StateRing() { Release(); }

void StateRing::Release() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (mappedBytes_ > 0) {
    munmap(states_, mappedBytes_);
    states_ = nullptr;
    mappedBytes_ = 0;
    return;
  }
#endif
  delete[] states_;
  states_ = nullptr;
}

}  // namespace glimbo::stats
