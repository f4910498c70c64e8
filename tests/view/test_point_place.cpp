// The cloud's points placed on the scene cube: every stored value lands
// where the extended arithmetic of a single point puts it, whichever path
// PlacePoints takes for it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "stats/extended.h"
#include "stats/sample_store.h"
#include "view/scene_drawing.h"

namespace {

using glimbo::stats::Extended;

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// The placement of one value, in extended arithmetic, as a bar's height is
// placed.
float Placed(float v) { return static_cast<float>(100.0 * static_cast<Extended>(v) - 50.0); }

void ExpectPlacedAsExtended(const std::vector<float>& values) {
  glimbo::stats::SampleStore store;
  const uint32_t points = static_cast<uint32_t>(values.size() / 3);
  store.Samples.Resize(static_cast<int32_t>(3 * points));
  for (std::size_t i = 0; i < 3 * std::size_t{points}; ++i) store.Samples[i] = values[i];
  std::vector<float> placed;
  glimbo::view::PlacePoints(store, 0, points, placed);
  ASSERT_EQ(placed.size(), 3 * std::size_t{points});
  int wrong = 0;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const float want = Placed(values[i]);
    if (Bits(placed[i]) == Bits(want) || (std::isnan(want) && std::isnan(placed[i]))) continue;
    if (++wrong <= 5)
      ADD_FAILURE() << std::hexfloat << values[i] << " placed at " << placed[i] << ", not " << want;
  }
  EXPECT_EQ(wrong, 0);
}

// Values around the edge of the fast path and far beyond it, where double
// arithmetic would round 100 v - 50 elsewhere (0x59a3d730 is one such).
TEST(PointPlace, EdgesAndLargeValues) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values = {0.0f, -0.0f, 1.0f, 0.5f, 0x1p-149f, -0x1p-149f, 0x1p-126f,
                               std::nextafter(0x1p24f, 0.0f), 0x1p24f, -0x1p24f,
                               std::bit_cast<float>(0x59a3d730u), std::bit_cast<float>(0xd9a3d710u),
                               std::numeric_limits<float>::max(), inf, -inf,
                               std::numeric_limits<float>::quiet_NaN()};
  while (values.size() % 3 != 0) values.push_back(0.25f);
  ExpectPlacedAsExtended(values);
}

// Every 4099th float bit pattern: about a million values of every
// exponent, among them some thousands where double and extended arithmetic
// round differently.
TEST(PointPlace, SweepOfAllFloats) {
  std::vector<float> values;
  for (uint64_t bits = 0; bits < (uint64_t{1} << 32); bits += 4099)
    values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
  while (values.size() % 3 != 0) values.push_back(0.0f);
  ExpectPlacedAsExtended(values);
}

}  // namespace
