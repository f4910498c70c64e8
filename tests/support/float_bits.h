// A 32-bit real's bit pattern, for comparing results bit for bit: equal
// patterns tell apart what == cannot (0 and -0, one NaN from another) and
// print as numbers when they differ.
#pragma once

#include <cstdint>
#include <cstring>

namespace glimbo::testing {

// By memcpy: Emscripten's C++ library has no std::bit_cast yet.
inline uint32_t Pattern(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace glimbo::testing
