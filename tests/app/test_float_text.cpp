// The samples files' number text is printf's "%.9g", written by a faster
// routine of our own: it must agree with printf on every kind of value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "app/cli/float_text.h"

namespace glimbo::cli {
namespace {

std::string Printf(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::string Ours(float value) {
  char text[kFloatTextSize];
  return std::string(text, WriteFloatText(text, value));
}

TEST(FloatText, AgreesWithPrintfAcrossTheRange) {
  std::mt19937 random(20261216);
  long disagreements = 0;
  auto check = [&](float value) {
    if (!std::isfinite(value) || Printf(value) == Ours(value)) return;
    if (++disagreements <= 10) ADD_FAILURE() << std::hexfloat << value << ": " << Printf(value) << " vs " << Ours(value);
  };
  // Every bit pattern is as likely: all exponents, subnormals, signs.
  for (int i = 0; i < 2000000; ++i) {
    const std::uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    check(value);
  }
  // The samples' own range, and the edges of the plain notation, where the
  // rounding carries into a new digit.
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 500000; ++i) check(unit(random));
  for (float edge : {1e-4f, 1e-3f, 0.1f, 1.0f, 10.0f, 1e8f, 1e9f, 999999999.0f, 99999999.5f, 0.5f}) {
    float up = edge, down = edge;
    for (int i = 0; i < 2000; ++i) {
      check(up);
      check(-down);
      up = std::nextafter(up, INFINITY);
      down = std::nextafter(down, 0.0f);
    }
  }
  for (float exact : {0.0f, -0.0f, 1.0f, 2.5f, 123456789.0f, 0.000123456789f, 16777216.0f})
    check(exact);
  EXPECT_EQ(disagreements, 0);
}

}  // namespace
}  // namespace glimbo::cli
