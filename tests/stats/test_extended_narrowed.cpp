// The double shortcuts of extended operations narrowed at once: the same
// bits as the extended operation itself, on random operands and on sums
// that land on, next to and between the points halfway between two doubles
// (where the extended sum narrowed rounds twice), and the product
// comparisons on values at, next to and far from the product.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "stats/extended_narrowed.h"

namespace glimbo::stats {
namespace {

TEST(ExtendedNarrowed, SumsAreTheExtendedSumsNarrowed) {
  std::mt19937_64 random(41);
  std::vector<std::pair<double, double>> pairs;
  const double offsets[] = {0, 0x1p-64, -0x1p-64, 0x1p-65, 0x1p-63, -0x1p-63, 0x1p-70, 0x1p-62, 0x1p-75};
  for (int k = 0; k < 200000; ++k) {
    const double a =
        std::ldexp(1 + static_cast<double>(random() >> 12) * 0x1p-52, static_cast<int>(random() % 200) - 100);
    const int e = std::ilogb(a);
    // Halfway above and below a, and a power of two's smaller side.
    for (const double h : {std::ldexp(1.0, e - 53), -std::ldexp(1.0, e - 53), -std::ldexp(1.0, e - 54)}) {
      const double off = offsets[random() % std::size(offsets)] * std::ldexp(1.0, e);
      pairs.push_back({a, h + off});
      pairs.push_back({std::ldexp(1.0, e), h + off});
    }
    pairs.push_back(
        {a, static_cast<float>(std::ldexp(static_cast<double>(random() >> 40), static_cast<int>(random() % 80) - 90))});
    pairs.push_back({a, -a});
  }
  for (const double special :
       {0.0, -0.0, double(INFINITY), -double(INFINITY), double(NAN), 0x1p-1060, 0x1.fffffffffffffp1023})
    pairs.push_back({special, 1.0}), pairs.push_back({1.0, special}), pairs.push_back({special, special});
  for (const auto& [a, b] : pairs) {
    const double exact = static_cast<double>(static_cast<Extended>(a) + b);
    ASSERT_EQ(std::bit_cast<uint64_t>(ExtendedSum(a, b)), std::bit_cast<uint64_t>(exact)) << a << " + " << b;
  }
}

TEST(ExtendedNarrowed, QuotientsAreTheExtendedQuotientsNarrowed) {
  std::mt19937_64 random(43);
  for (int k = 0; k < 300000; ++k) {
    const float v =
        std::ldexp(static_cast<float>(random() >> 40), -24 + static_cast<int>(random() % 8)) * (k % 2 ? 1.0f : -1.0f);
    const float top = static_cast<float>(std::ldexp(static_cast<double>(random() >> 40), -24));
    const float bottom = k % 3 == 0 ? -top : static_cast<float>(std::ldexp(static_cast<double>(random() >> 40), -40));
    const Extended scale = static_cast<Extended>(top) + bottom;
    const float exact = static_cast<float>(v / scale);
    ASSERT_EQ(std::bit_cast<uint32_t>(ExtendedQuotient(v, scale)), std::bit_cast<uint32_t>(exact)) << v;
  }
  for (const float v : {0.0f, -0.0f, INFINITY, NAN, 1e-45f})
    for (const Extended scale : {Extended(0.0), Extended(2.0), Extended(-0.5), Extended(INFINITY)})
      EXPECT_EQ(std::bit_cast<uint32_t>(ExtendedQuotient(v, scale)),
                std::bit_cast<uint32_t>(static_cast<float>(v / scale)));
}

TEST(ExtendedNarrowed, ProductComparisonsAreTheExtendedComparisons) {
  std::mt19937_64 random(47);
  std::vector<std::pair<double, double>> products;
  for (int k = 0; k < 100000; ++k) {
    // Bin numbers times widths, as the histogram's edges; some products
    // exactly a float, where "above" must fail.
    // Shifted in two steps: a shift of 64 places is undefined.
    const double i = static_cast<double>((random() >> 31) >> (1 + random() % 33));
    const int e = static_cast<int>(random() % 2000) - 1000;
    products.push_back({i, std::ldexp(1 + static_cast<double>(random() >> 12) * 0x1p-52, e)});
    products.push_back({i, std::ldexp(static_cast<double>(random() >> 56), static_cast<int>(random() % 60) - 40)});
    products.push_back({-i, std::ldexp(static_cast<double>(random() >> 11), e - 53)});
    // A float over an odd number, times it: a product within 2^-53 of the
    // float, on either side, where double alone cannot tell.
    const float v = std::ldexp(static_cast<float>(random() >> 40), static_cast<int>(random() % 200) - 100);
    const double odd = static_cast<double>((random() >> 40) | 1);
    products.push_back({odd, v / odd});
    products.push_back({-odd, v / odd});
  }
  for (const double special : {0.0, -0.0, 1.0, double(INFINITY), -double(INFINITY), double(NAN), 0x1p-1074,
                               0x1p-1022, 0x1p900, 0x1p-900, 0x1.fffffffffffffp1023})
    for (const double other : {0.0, 1.0, 4294967295.0, 0x1p-60, 0x1p200, -3.0, double(INFINITY), special})
      products.push_back({special, other}), products.push_back({other, special});
  for (const auto& [a, b] : products) {
    const Extended exact = static_cast<Extended>(a) * b;
    const float nearest = static_cast<float>(exact);
    const ExtendedProductAbove above(a, b);
    for (const float v : {nearest, std::nextafter(nearest, INFINITY), std::nextafter(nearest, -INFINITY),
                          static_cast<float>(a), 0.0f, -0.0f, INFINITY, -INFINITY, NAN, 1e-45f, -1e-45f})
      ASSERT_EQ(above(v), exact > v) << a << " * " << b << " > " << v;
  }
}

}  // namespace
}  // namespace glimbo::stats
