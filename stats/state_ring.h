// The ring of generator states that the chain writes and the other threads
// turn into values. Not zeroed: every state is written before it is read.
// On Linux its own mapping, aligned to huge pages, so that the chain's
// first pass over it takes a page fault or two instead of hundreds; given
// back to the system when the ring goes.
#pragma once

#include <cstddef>

#include "stats/extended.h"

namespace glimbo::stats {

class StateRing {
public:
  StateRing() = default;
  // Throws std::bad_alloc where the system has no room for it.
  explicit StateRing(std::size_t states);
  StateRing(StateRing&& other) noexcept;
  StateRing& operator=(StateRing&& other) noexcept;
  ~StateRing();

  Extended* data() { return states_; }

private:
  void Release();

  Extended* states_ = nullptr;
  std::size_t mappedBytes_ = 0;  // 0: allocated with new[]
};

}  // namespace glimbo::stats
