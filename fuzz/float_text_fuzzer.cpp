// The samples files' number text: for every 32-bit pattern, WriteFloatText
// writes what printf's "%.9g" writes, and the text reads back to the same
// bits. The input's first four bytes are the pattern.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/cli/float_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace glimbo::cli;
  if (size < sizeof(float)) return 0;
  float value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return 0;  // the caller names infinities and NaN

  char ours[kFloatTextSize];
  const std::string text(ours, WriteFloatText(ours, value));
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.9g", static_cast<double>(value));
  if (text != printed) std::abort();
  const float back = std::strtof(text.c_str(), nullptr);
  if (std::memcmp(&back, &value, sizeof value) != 0) std::abort();
  return 0;
}
