#include "stats/orbit.h"

#include <cstring>

#include "stats/generator.h"

namespace glimbo::stats {
namespace {

// The 64-bit significand and the sign and exponent: the ten bytes that hold
// an x87 extended value (the rest of its storage is padding).
bool Same(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// Steps between two check-ins with the progress: each step is a few
// nanoseconds, so a stop is heard within a few milliseconds.
constexpr uint64_t kCheckInSteps = uint64_t{1} << 20;

class Walker {
public:
  Walker(Extended multiplier, uint64_t limit, Progress* progress)
      : multiplier_(multiplier),
        stage_(progress),
        bound_(limit > (UINT64_MAX - 2) / 3 ? UINT64_MAX : 3 * limit + 2) {}
  Extended Step(Extended x) {
    if (++steps_ % kCheckInSteps == 0) stage_.At(steps_, bound_);
    return NextRandom(x, multiplier_);
  }

private:
  Extended multiplier_;
  ProgressStage stage_;
  uint64_t bound_;  // more steps than the search takes
  uint64_t steps_ = 0;
};

}  // namespace

std::optional<Cycle> FindCycle(Extended seed, Extended multiplier, uint64_t limit,
                               Progress* progress) {
  if (limit == 0) return std::nullopt;  // x0 alone repeats nothing
  Walker walk(multiplier, limit, progress);
  // The tortoise waits at x(2^k - 1) while the hare runs up to 2^k states
  // ahead; a stage whose wait is at or past mu and whose run is at least
  // lambda meets the cycle. When mu + lambda <= limit, the stage waiting at
  // index >= limit meets it within `limit` states of the hare, so a search
  // past that has no repeat to find.
  uint64_t power = 1, length = 1, tortoiseIndex = 0;
  Extended tortoise = seed, hare = walk.Step(seed);
  while (!Same(tortoise, hare)) {
    if (tortoiseIndex >= limit && length >= limit) return std::nullopt;
    if (power == length) {
      tortoise = hare;
      tortoiseIndex += power;
      power *= 2;
      length = 0;
    }
    hare = walk.Step(hare);
    ++length;
  }
  // mu: walk two states `length` apart from the start until they meet.
  tortoise = hare = seed;
  for (uint64_t i = 0; i < length; ++i) hare = walk.Step(hare);
  uint64_t preperiod = 0;
  while (!Same(tortoise, hare)) {
    if (preperiod + length >= limit) return std::nullopt;
    tortoise = walk.Step(tortoise);
    hare = walk.Step(hare);
    ++preperiod;
  }
  if (preperiod + length > limit) return std::nullopt;  // met, but past x(limit)
  return Cycle{preperiod, length};
}

}  // namespace glimbo::stats
