// The multiplicative fractional-part generator and the distribution
// transform, in 80-bit extended arithmetic.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "stats/distributions/distributions.h"
#include "stats/panel_fields.h"
#include "stats/extended.h"

namespace glimbo::stats {

// frac(x * multiplier): one extended multiplication rounded to nearest, then
// the exact subtraction of its whole part (toward zero); the sign of the
// product is kept, so a negative product gives a value in (-1, 0].
// Inline, with the transform below: both run once per generated value.
[[gnu::always_inline]] inline Extended NextRandom(Extended x, Extended multiplier) {
  return Fraction(x * multiplier);  // exact: a product of 2^63 or more is already whole
}

#if GLIMBO_SOFT_EXTENDED
// The software build's chain step on the state's two parts, which its loops
// carry in integers (FractionOfProduct in soft_extended.h); the rare
// operands that step does not take go through NextRandom itself.
[[gnu::noinline]] inline void NextRandomAnyCase(uint16_t& signExponent, uint64_t& significand,
                                                uint16_t multiplierSignExponent, uint64_t multiplier) {
  const Extended next = NextRandom(Extended::FromBits(signExponent, significand),
                                   Extended::FromBits(multiplierSignExponent, multiplier));
  signExponent = next.SignExponent();
  significand = next.Significand();
}

[[gnu::always_inline]] inline void NextRandomParts(uint16_t& signExponent, uint64_t& significand,
                                                   uint16_t multiplierSignExponent, uint64_t multiplier) {
  if (!soft_extended_detail::FractionOfProduct(signExponent, significand, multiplierSignExponent, multiplier))
    NextRandomAnyCase(signExponent, significand, multiplierSignExponent, multiplier);
}
#endif

// The generator as a computation uses it: seeded from Edit2 with the
// multiplier of Edit1 (both converted here, seed first), the seed itself
// never used as a value.
class Generator {
public:
  explicit Generator(const PanelFields& panel);
  Extended Next() { return state_ = NextRandom(state_, multiplier_); }
  // The next `count` states into `states`: the loop works on locals, which
  // the states written cannot alias, so they can stay on the FPU's stack.
  void Fill(Extended* states, uint32_t count) {
#if GLIMBO_SOFT_EXTENDED
    uint16_t signExponent = state_.SignExponent();
    uint64_t significand = state_.Significand();
    const uint16_t multiplierSignExponent = multiplier_.SignExponent();
    const uint64_t multiplier = multiplier_.Significand();
    for (uint32_t k = 0; k < count; ++k) {
      NextRandomParts(signExponent, significand, multiplierSignExponent, multiplier);
      states[k] = Extended::FromBits(signExponent, significand);
    }
    state_ = Extended::FromBits(signExponent, significand);
#else
    Extended state = state_;
    const Extended multiplier = multiplier_;
    for (uint32_t k = 0; k < count; ++k) states[k] = state = NextRandom(state, multiplier);
    state_ = state;
#endif
  }
  // The next `units` times Unit states, given Unit at a time to
  // take(u, states) as they come: one loop, in which the chain's latency
  // hides most of what `take` does with them.
  template <int Unit, typename Take>
  void Walk(uint32_t units, Take take) {
#if GLIMBO_SOFT_EXTENDED
    uint16_t signExponent = state_.SignExponent();
    uint64_t significand = state_.Significand();
    const uint16_t multiplierSignExponent = multiplier_.SignExponent();
    const uint64_t multiplier = multiplier_.Significand();
    for (uint32_t u = 0; u < units; ++u) {
      Extended states[Unit];
      for (int k = 0; k < Unit; ++k) {
        NextRandomParts(signExponent, significand, multiplierSignExponent, multiplier);
        states[k] = Extended::FromBits(signExponent, significand);
      }
      take(u, states);
    }
    state_ = Extended::FromBits(signExponent, significand);
#else
    Extended state = state_;
    const Extended multiplier = multiplier_;
    for (uint32_t u = 0; u < units; ++u) {
      Extended states[Unit];
      for (int k = 0; k < Unit; ++k) states[k] = state = NextRandom(state, multiplier);
      take(u, states);
    }
    state_ = state;
#endif
  }
  Extended State() const { return state_; }

private:
  Extended multiplier_ = 0;
  Extended state_ = 0;
};

// The value of an axis whose list has `index` selected: the transform of
// its distribution (distributions.h). Each listed transform is called by
// name, a constant of the table, so that it is inlined into the sample loops:
// through a pointer chosen at run time every value would pay a call with its
// 80-bit operands in memory.
template <std::size_t... Listed>
GLIMBO_SOFT_INLINE inline float ListedAxisValue(Extended state, int index, LawScale scale,
                             std::index_sequence<Listed...>) {
  float value = 0;
  const bool listed = ((index == kDistributions[Listed].listIndex &&
                        (value = kDistributions[Listed].value(state, scale), true)) ||
                       ...);
  return listed ? value : kUnlisted.value(state, scale);
}

GLIMBO_SOFT_INLINE inline float AxisValue(Extended state, int index, int32_t sigma) {
  return ListedAxisValue(state, index, ScaleOf(sigma),
                         std::make_index_sequence<std::size(kDistributions)>());
}

// cells[k * stride] := AxisValue(states[k * stride], index, sigma) for
// k < count: a loop of the law's own, its logarithms in vectors for
// Rayleigh (rayleigh_values.h).
void MakeAxisValues(const Extended* states, uint32_t count, uint32_t stride, int index, int32_t sigma, float* cells);

// The transform of one listed distribution (or of kUnlisted) as a type of
// its own, so that a loop made for it holds that transform alone: a loop
// that could also call another law's transform reads the x87 control word
// back at every step (the call might have changed it), which made the
// chain's own loop many times slower.
template <std::size_t Listed>
struct ListedValue {
  float operator()(Extended state, LawScale scale) const { return kDistributions[Listed].value(state, scale); }
};
struct UnlistedValue {
  float operator()(Extended state, LawScale scale) const { return kUnlisted.value(state, scale); }
};

template <typename Use, std::size_t... Listed>
bool WithListedQuickValue(int index, Use& use, std::index_sequence<Listed...>) {
  bool found = false, quick = false;
  const auto one = [&]<std::size_t L>(std::integral_constant<std::size_t, L>) {
    if (found || index != kDistributions[L].listIndex) return;
    found = true;
    if constexpr (kDistributions[L].valueInChainLoop) {
      use(ListedValue<L>{});
      quick = true;
    }
  };
  (one(std::integral_constant<std::size_t, Listed>{}), ...);
  if (!found && kUnlisted.valueInChainLoop) {
    use(UnlistedValue{});
    quick = true;
  }
  return quick;
}

// Where the law at list index `index` has a quick transform
// (valueInChainLoop), calls use(value) with it as a function object
// value(state, scale) and returns true; otherwise false.
template <typename Use>
bool WithQuickValue(int index, Use use) {
  return WithListedQuickValue(index, use, std::make_index_sequence<std::size(kDistributions)>());
}

}  // namespace glimbo::stats
