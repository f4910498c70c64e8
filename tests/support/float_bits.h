// A 32-bit real's bit pattern, for comparing results bit for bit: equal
// patterns tell apart what == cannot (0 and -0, one NaN from another) and
// print as numbers when they differ.
#pragma once

#include <bit>
#include <cstdint>

namespace glimbo::testing {

inline uint32_t Pattern(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace glimbo::testing
