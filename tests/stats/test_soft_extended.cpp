// The software extended real against this processor's x87 unit: every
// operation on a table of edge operands (all pairs) and on a fixed-seed
// stream of random ones; not one bit may differ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/support/extended_differential.h"
#include "tests/support/extended_operations.h"

namespace glimbo::test {
namespace {

// Random operands per operation: GLIMBO_DIFFERENTIAL_COUNT, or 10^7.
uint64_t RandomCount() {
  const char* given = std::getenv("GLIMBO_DIFFERENTIAL_COUNT");
  return given != nullptr ? std::strtoull(given, nullptr, 10) : 10000000;
}

// Operands where the rules of IEEE 754 and of the x87 meet: signed zeros,
// the denormal edges, the largest finite values, infinities, NaNs of both
// kinds with payloads, the real indefinite, halfway cases of sums and
// products, values next to powers of two, and the multipliers and seeds the
// engine's other tests use.
std::vector<long double> EdgeOperands() {
  std::vector<long double> edges = {
      0.0L,
      -0.0L,
      1.0L,
      -1.0L,
      2.0L,
      0.5L,
      3.0L,
      0.1L,
      -0.1L,
      0x1p-16382L,
      -0x1p-16382L,  // smallest normal
      0x1p-16445L,
      -0x1p-16445L,
      0x3p-16445L,                   // denormals
      0x0.fffffffffffffffep-16382L,  // largest denormal
      0x1.fffffffffffffffep16383L,
      -0x1.fffffffffffffffep16383L,  // largest finite
      0x1p16383L,
      0x1p-8191L,
      0x1p8191L,
      __builtin_infl(),
      -__builtin_infl(),
      __builtin_nanl(""),
      -__builtin_nanl(""),
      __builtin_nanl("0x1234"),
      __builtin_nansl(""),
      __builtin_nansl("0x5678"),
      -__builtin_nansl("0x1"),
      0x1.0000000000000002p0L,
      0x1.fffffffffffffffep-1L,
      0x1.fffffffffffffffep0L,  // next to powers of two
      0x1.0000000000000001p0L,
      0x1.0000000000000003p0L,  // halfway when added to a power of two
      0x1p63L,
      -0x1p63L,
      0x1p63L - 1,
      0x1p31L,
      -0x1p31L,
      0x1p31L - 1,
      0x1p64L,
      0x1p1024L,
      0x1p-1074L,
      0x1p-1075L,
      0x1.8p-1075L,
      0x1p-149L,
      0x1p-150L,
      0x1.000001p-150L,
      0x1.fffffffffffff8p1023L,
      0x1.ffffffp127L,  // the double's and the float's overflow edges
      0.2323L,
      3.1415926535897932385L,
      11.0L,
      12345.6789L,
      0.2L,
      1e-5L,
      1e20L,
  };
  const std::size_t plain = edges.size();
  for (std::size_t i = 0; i < plain; ++i) edges.push_back(-edges[i]);
  return edges;
}

using test::Hex;
std::string Hex(long double x) { return test::Hex(ToSoft(x)); }

class BinaryDifferential : public testing::TestWithParam<BinaryOperation> {};
class UnaryDifferential : public testing::TestWithParam<UnaryOperation> {};

TEST_P(BinaryDifferential, EdgeOperands) {
  const BinaryOperation& op = GetParam();
  const std::vector<long double> edges = EdgeOperands();
  Differences differences;
  for (long double a : edges)
    for (long double b : edges)
      if (!(op.x87(a, b) == op.soft(ToSoft(a), ToSoft(b)))) differences.Note(Hex(a) + " " + op.name + " " + Hex(b));
  EXPECT_EQ(differences.count, 0u) << testing::PrintToString(differences.first);
}

TEST_P(BinaryDifferential, RandomOperands) {
  const Differences differences = RandomDifferences(GetParam(), RandomCount());
  EXPECT_EQ(differences.count, 0u) << testing::PrintToString(differences.first);
}

TEST_P(UnaryDifferential, EdgeOperands) {
  const UnaryOperation& op = GetParam();
  Differences differences;
  for (long double a : EdgeOperands())
    if (!(op.x87(a) == op.soft(ToSoft(a)))) differences.Note(std::string(op.name) + " " + Hex(a));
  EXPECT_EQ(differences.count, 0u) << testing::PrintToString(differences.first);
}

TEST_P(UnaryDifferential, RandomOperands) {
  const Differences differences = RandomDifferences(GetParam(), RandomCount());
  EXPECT_EQ(differences.count, 0u) << testing::PrintToString(differences.first);
}

std::string NameOf(const testing::TestParamInfo<BinaryOperation>& info) { return info.param.name; }
std::string UnaryNameOf(const testing::TestParamInfo<UnaryOperation>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Operations, BinaryDifferential, testing::ValuesIn(kBinaryOperations), NameOf);
INSTANTIATE_TEST_SUITE_P(Operations, UnaryDifferential, testing::ValuesIn(kUnaryOperations), UnaryNameOf);

// Doubles, floats and integers into extended reals: every double and float
// bit pattern class (NaNs of both kinds included), every integer width.
TEST(SoftExtendedConversions, FromNarrowerTypes) {
  BitStream bits(0xC0DE);
  Differences differences;
  for (uint64_t i = RandomCount(); i > 0; --i) {
    uint64_t pattern = bits.Next();
    if (bits.Below(4) == 0) pattern &= 0x800FFFFFFFFFFFFFull | (bits.Below(2) != 0 ? 0x7FF0000000000000ull : 0);
    double d;
    std::memcpy(&d, &pattern, 8);
    float f;
    const uint32_t narrow = static_cast<uint32_t>(pattern >> (bits.Below(2) != 0 ? 32 : 0));
    std::memcpy(&f, &narrow, 4);
    const int64_t n = static_cast<int64_t>(bits.Next()) >> bits.Below(64);
    const int32_t m = static_cast<int32_t>(n);
    const uint64_t u = bits.Next() >> bits.Below(64);
    const uint32_t w = static_cast<uint32_t>(u);
    if (!(Bits(static_cast<long double>(d)) == Bits(SoftExtended(d))))
      differences.Note("double " + std::to_string(pattern));
    if (!(Bits(static_cast<long double>(f)) == Bits(SoftExtended(f))))
      differences.Note("float " + std::to_string(narrow));
    if (!(Bits(static_cast<long double>(n)) == Bits(SoftExtended(n)))) differences.Note("int64 " + std::to_string(n));
    if (!(Bits(static_cast<long double>(m)) == Bits(SoftExtended(m)))) differences.Note("int32 " + std::to_string(m));
    if (!(Bits(static_cast<long double>(u)) == Bits(SoftExtended(u)))) differences.Note("uint64 " + std::to_string(u));
    if (!(Bits(static_cast<long double>(w)) == Bits(SoftExtended(w)))) differences.Note("uint32 " + std::to_string(w));
  }
  EXPECT_EQ(differences.count, 0u) << testing::PrintToString(differences.first);
}

// The 64-bit-only product and quotient the common cases use where the
// processor has no 128-bit ones (WebAssembly), against the compiler's
// 128-bit integers, on this processor: operands of every length, the
// patterns at the 32-bit digit edges and random ones.
TEST(SoftExtendedWideIntegers, PortableProductAndQuotientAreExact) {
  using stats::soft_extended_detail::Divide128Portable;
  using stats::soft_extended_detail::MultiplyWidePortable;
  using U128 = unsigned __int128;
  const uint64_t edges[] = {1, 2, 0xFFFFFFFF, 0x100000000, 0x1FFFFFFFF, 0x8000000000000000, 0x8000000000000001,
                            0xFFFFFFFF00000000, 0xFFFFFFFF00000001, 0x80000000FFFFFFFF, ~uint64_t{0} - 1, ~uint64_t{0}};
  BitStream bits(0x5EED);
  Differences differences;
  auto check = [&differences](uint64_t a, uint64_t b, uint64_t high, uint64_t low) {
    const U128 product = U128{a} * b;
    const stats::soft_extended_detail::Wide p = MultiplyWidePortable(a, b);
    if (p.high != static_cast<uint64_t>(product >> 64) || p.low != static_cast<uint64_t>(product))
      differences.Note("product " + std::to_string(a) + " " + std::to_string(b));
    if (high >= b) return;
    const U128 n = (U128{high} << 64) | low;
    uint64_t remainder;
    const uint64_t quotient = Divide128Portable(high, low, b, remainder);
    if (quotient != static_cast<uint64_t>(n / b) || remainder != static_cast<uint64_t>(n % b))
      differences.Note("quotient " + std::to_string(high) + ":" + std::to_string(low) + " / " + std::to_string(b));
  };
  for (uint64_t a : edges)
    for (uint64_t b : edges)
      for (uint64_t low : edges) {
        check(a, b, a, low);
        check(a, b, b - 1, low);
        check(a, b, 0, low);
      }
  for (uint64_t i = RandomCount(); i > 0; --i) {
    const uint64_t a = bits.Next() >> bits.Below(64), b = (bits.Next() >> bits.Below(64)) | 1;
    // The quotient's hardest cases: a numerator just below divisor 2^64.
    const uint64_t high = bits.Below(4) == 0 ? b - 1 - bits.Below(2) % b : bits.Next() % b;
    check(a, b, high, bits.Next());
  }
  EXPECT_EQ(differences.count, 0u) << testing::PrintToString(differences.first);
}

// The generator's step on its state's parts, which takes the common
// operands itself, against the x87 unit's x * m - trunc(x * m): products of
// every class and, with the exponents paired, next to 1 (whole parts of 0,
// of a few bits and of 63 bits or more). Operands it refuses stay as they
// were; it must take most of them.
TEST(SoftExtendedChainStep, FractionOfProductIsTheX87s) {
  using stats::soft_extended_detail::FractionOfProduct;
  Differences differences;
  uint64_t tried = 0, taken = 0;
  auto check = [&](SoftExtended a, SoftExtended b) {
    ++tried;
    uint16_t signExponent = a.SignExponent();
    uint64_t significand = a.Significand();
    if (!FractionOfProduct(signExponent, significand, b.SignExponent(), b.Significand())) {
      if (signExponent != a.SignExponent() || significand != a.Significand())
        differences.Note("refused but changed: " + Hex(a) + " " + Hex(b));
      return;
    }
    ++taken;
    const long double product = ToX87(a) * ToX87(b);
    if (!SameBits(product - std::trunc(product), SoftExtended::FromBits(signExponent, significand)))
      differences.Note("frac(" + Hex(a) + " * " + Hex(b) + ")");
  };
  for (long double a : EdgeOperands())
    for (long double b : EdgeOperands()) check(ToSoft(a), ToSoft(b));
  BitStream bits(0xC4A1);
  for (uint64_t i = RandomCount(); i > 0; --i) {
    const SoftExtended a = Operand(bits, -1);
    check(a, Operand(bits, 2 * SoftExtended::kBias - BiasedExponent(a)));
  }
  EXPECT_EQ(differences.count, 0u) << testing::PrintToString(differences.first);
  EXPECT_GT(taken, tried / 2);
}

// The constants the engine spells as doubles are made at compile time.
TEST(SoftExtendedConversions, ConstantsAreExactAtCompileTime) {
  constexpr SoftExtended kHalfLimit(0x1.8p63);
  static_assert(kHalfLimit.SignExponent() == 16383 + 63 && kHalfLimit.Significand() == 0xC000000000000000ull);
  constexpr SoftExtended kTiny(0x1p-1074);
  static_assert(kTiny.SignExponent() == 16383 - 1074 && kTiny.Significand() == 0x8000000000000000ull);
  EXPECT_TRUE(SameBits(0x1.8p63L, kHalfLimit));
}

}  // namespace
}  // namespace glimbo::test
