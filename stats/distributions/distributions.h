// Every distribution of the axis lists, in the order of their items. The
// window's lists, the generator, the histogram, glimbo-cli and the benchmarks
// all read them from here; a new distribution is a header like rayleigh.h and
// a line below.
#pragma once

#include <span>
#include <string_view>

#include "stats/distributions/rayleigh.h"
#include "stats/distributions/uniform.h"

namespace glimbo::stats {

inline constexpr Distribution kDistributions[] = {kUniform, kRayleigh};

constexpr bool ListedInItemOrder() {
  for (int i = 0; i < static_cast<int>(std::size(kDistributions)); ++i)
    if (kDistributions[i].listIndex != i) return false;
  return true;
}
static_assert(ListedInItemOrder(), "each distribution sits at its list index");

// What a list with no selection (-1), or any index without an item, samples.
inline constexpr const Distribution& kUnlisted = kUniform;

// The distribution of a list index.
constexpr const Distribution& DistributionOf(int listIndex) {
  for (const Distribution& d : kDistributions)
    if (d.listIndex == listIndex) return d;
  return kUnlisted;
}

// The distribution of a command-line name, or nullptr.
constexpr const Distribution* DistributionNamed(std::string_view name) {
  for (const Distribution& d : kDistributions)
    if (name == d.name) return &d;
  return nullptr;
}

}  // namespace glimbo::stats
