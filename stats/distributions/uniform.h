// The uniform distribution on [0, 1): the generator state itself.
//
//   value      v = state
//   theory     a flat level of 0.5 per bin
//   empirical  halved after its normalisation
//   P(v < x)   = x on [0, 1]
//   F^-1(p)    = p
#pragma once

#include <algorithm>

#include "stats/distributions/distribution.h"
#include "stats/extended.h"

namespace glimbo::stats {

inline constexpr int kUniformIndex = 0;

// Always inlined into the sample loops (see AxisValue).
[[gnu::always_inline]] inline float UniformValue(Extended state, LawScale) { return static_cast<float>(state); }

inline double UniformBelow(double x, LawScale) { return std::clamp(x, 0.0, 1.0); }

inline double UniformQuantile(double p, LawScale) { return p; }

inline constexpr Distribution kUniform = {
    .listIndex = kUniformIndex,
    .listItem = "Равномерное",
    .name = "uniform",
    .prose = "uniform",
    .proseRu = "равномерных",
    .value = UniformValue,
    .theoryTerm = nullptr,
    .theoryLevel = 0.5f,
    .fastTheory = FastTheory::None,
    .density = nullptr,
    .densityTurns = nullptr,
    .termError = 0,
    .empiricalDivisor = 2.0,
    .probabilityBelow = UniformBelow,
    .quantile = UniformQuantile,
    .valueInChainLoop = true,
};

}  // namespace glimbo::stats
