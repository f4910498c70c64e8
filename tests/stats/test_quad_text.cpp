// The extended real nearest a text, made from the text's nearest binary128
// number as the programs do where long double is binary128, against the x87
// build's strtold: the same bits, above all for texts on, just above and
// just below the points halfway between two extended reals, where a second
// rounding alone would err.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "stats/quad_text.h"
#include "tests/support/extended_differential.h"

namespace glimbo::test {
namespace {

unsigned __int128 QuadBits(const std::string& text) {
  const __float128 q = strtoflt128(text.c_str(), nullptr);
  unsigned __int128 bits;
  std::memcpy(&bits, &q, 16);
  return bits;
}

// The exact decimal of a binary128 number: enough digits that printf's
// expansion ends in zeros.
std::string ExactText(__float128 q) {
  std::string text(20000, '\0');
  text.resize(quadmath_snprintf(text.data(), text.size(), "%.11600Qe", q));
  const std::size_t e = text.find('e');
  const std::size_t last = text.find_last_not_of('0', e - 1);
  return text.substr(0, last + 1) + text.substr(e);
}

void ExpectSameAsX87(const std::string& text, Differences& differences) {
  const SoftExtended soft = stats::NearestFromQuad(QuadBits(text), text);
  const long double x87 = std::strtold(text.c_str(), nullptr);
  if (!SameBits(x87, soft)) differences.Note(text.substr(0, 60) + "... " + Hex(soft) + " != " + Hex(ToSoft(x87)));
}

TEST(NearestFromQuad, HalfwayTextsAndTheirNeighboursAreTheX87BuildsReals) {
  BitStream bits(0x7E47);
  Differences differences;
  for (int k = 0; k < 400; ++k) {
    // The point halfway above a random extended real, normal (exponent
    // near 1, far from it, next to the denormals) or denormal.
    const uint16_t biased = static_cast<uint16_t>(k % 4 == 0 ? bits.Below(2) : k % 4 == 1 ? 16383 - bits.Below(80)
                                                  : 1 + bits.Below(0x7FFD));
    const uint64_t m = (bits.Next() >> (biased == 0 ? 1 : 0)) | (biased == 0 ? 0 : uint64_t{1} << 63);
    const unsigned __int128 low = SoftExtended::FromBits(biased, m).ToBinary128();
    const unsigned __int128 halfway = low | (static_cast<unsigned __int128>(1) << 48);
    __float128 q;
    std::memcpy(&q, &halfway, 16);
    const std::string exact = ExactText(q);
    const std::size_t e = exact.find('e');
    ExpectSameAsX87(exact, differences);                                   // on the point: to even
    ExpectSameAsX87(exact.substr(0, e) + "0001" + exact.substr(e), differences);  // the same number
    ExpectSameAsX87(exact.substr(0, e) + "000000000000000000000000000000001" + exact.substr(e), differences);
    std::string below = exact.substr(0, e);
    below[below.size() - 1] = static_cast<char>(below.back() - 1);
    ExpectSameAsX87(below + "9999999999999999999999999999999" + exact.substr(e), differences);
    ExpectSameAsX87("-" + exact, differences);
  }
  // Plain texts, which never meet a halfway point.
  for (const char* text : {"0.2323", "4345", "1e-4950", "1.18973149535723176502e+4932", "3.6451995318824746e-4951",
                           "0.1", "123456789012345678901234567890"})
    ExpectSameAsX87(text, differences);
  EXPECT_EQ(differences.count, 0u) << testing::PrintToString(differences.first);
}

}  // namespace
}  // namespace glimbo::test
