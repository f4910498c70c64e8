#include "stats/soft_extended.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <ostream>

namespace glimbo::stats {
namespace {

using U128 = unsigned __int128;
using X = SoftExtended;

int LeadingZeros(U128 x) {
  const uint64_t high = static_cast<uint64_t>(x >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(x));
}

constexpr int kBias = X::kBias;
constexpr uint64_t kLead = X::kLeadingBit;
constexpr uint64_t kQuiet = X::kQuietBit;

// The real indefinite: what every invalid operation gives.
constexpr X kIndefinite = X::FromBits(0xFFFF, 0xC000000000000000ull);

enum class Kind { Zero, Finite, Infinite, Nan, Refused };

// An operand taken apart: for a finite nonzero number the value is
// significand * 2^(exponent - 63), the significand's leading bit set.
struct Parts {
  Kind kind;
  bool negative;
  int exponent;
  uint64_t significand;
};

Parts Unpack(X x) {
  const bool negative = (x.SignExponent() & 0x8000) != 0;
  const int biased = x.SignExponent() & 0x7FFF;
  const uint64_t m = x.Significand();
  if (biased == 0x7FFF) {
    if ((m & kLead) == 0) return {Kind::Refused, negative, 0, m};  // pseudo-infinity or pseudo-NaN
    return {(m << 1) == 0 ? Kind::Infinite : Kind::Nan, negative, 0, m};
  }
  if (biased == 0) {
    if (m == 0) return {Kind::Zero, negative, 0, 0};
    // A denormal, or a pseudo-denormal: both scaled like exponent 1.
    const int lead = std::countl_zero(m);
    return {Kind::Finite, negative, 1 - kBias - lead, m << lead};
  }
  if ((m & kLead) == 0) return {Kind::Refused, negative, 0, m};  // an unnormal
  return {Kind::Finite, negative, biased - kBias, m};
}

X Signed(bool negative, uint16_t biased, uint64_t significand) {
  return X::FromBits(static_cast<uint16_t>((negative ? 0x8000 : 0) | biased), significand);
}
X Zero(bool negative) { return Signed(negative, 0, 0); }
X Infinity(bool negative) { return Signed(negative, 0x7FFF, kLead); }

// x >> shift with every bit shifted out kept as the lowest bit ("sticky"),
// so that rounding later still sees that something was lost.
U128 ShiftRightJam(U128 x, int shift) {
  if (shift <= 0) return x;
  if (shift >= 128) return x != 0 ? 1 : 0;
  return (x >> shift) | ((x << (128 - shift)) != 0 ? 1 : 0);
}


// The number sig * 2^(exponent - 127) (sig nonzero, with its lowest bit
// sticky), rounded once to the extended format: to nearest, ties to even,
// denormal below the normal range, infinite above it.
X RoundPack(bool negative, int exponent, U128 sig) {
  const int lead = LeadingZeros(sig);
  sig <<= lead;
  exponent -= lead;
  int biased = exponent + kBias;
  if (biased < 1) {
    sig = ShiftRightJam(sig, 1 - biased);
    biased = 0;
  }
  uint64_t m = static_cast<uint64_t>(sig >> 64);
  const uint64_t rest = static_cast<uint64_t>(sig);
  if (rest > kLead || (rest == kLead && (m & 1) != 0)) {
    ++m;
    if (m == 0) {  // carried out of the top: 1.0 times the next power of two
      m = kLead;
      ++biased;
    } else if (biased == 0 && m == kLead) {
      biased = 1;  // the largest denormal rounded up to the smallest normal
    }
  }
  if (biased >= 0x7FFF) return Infinity(negative);
  if (m == 0) return Zero(negative);
  return Signed(negative, static_cast<uint16_t>(biased), m);
}

X Pack(const Parts& p) { return RoundPack(p.negative, p.exponent, U128{p.significand} << 64); }

X Quiet(X x) { return X::FromBits(x.SignExponent(), x.Significand() | kQuiet); }

// The NaN that an operation with at least one NaN operand gives. The x87
// unit returns a quiet NaN over a signalling one and otherwise the one with
// the larger significand; of two with the same significand, the one with
// the sign bit clear.
X PickNaN(X a, X b, const Parts& pa, const Parts& pb) {
  if (pa.kind != Kind::Nan) return Quiet(b);
  if (pb.kind != Kind::Nan) return Quiet(a);
  const bool quietA = (a.Significand() & kQuiet) != 0, quietB = (b.Significand() & kQuiet) != 0;
  if (quietA != quietB) return quietA ? a : b;
  if (a.Significand() != b.Significand()) return Quiet(a.Significand() > b.Significand() ? a : b);
  return Quiet(pa.negative ? b : a);
}

// Cases with a NaN or a refused encoding among the operands; false when
// both are numbers.
bool SpecialOperands(X a, X b, const Parts& pa, const Parts& pb, X& result) {
  if (pa.kind == Kind::Refused || pb.kind == Kind::Refused) {
    result = kIndefinite;
    return true;
  }
  if (pa.kind == Kind::Nan || pb.kind == Kind::Nan) {
    result = PickNaN(a, b, pa, pb);
    return true;
  }
  return false;
}

X Add(X a, X b, bool subtract) {
  Parts pa = Unpack(a), pb = Unpack(b);
  X special;
  if (SpecialOperands(a, b, pa, pb, special)) return special;
  pb.negative ^= subtract;
  if (pa.kind == Kind::Infinite || pb.kind == Kind::Infinite) {
    if (pa.kind == Kind::Infinite && pb.kind == Kind::Infinite && pa.negative != pb.negative) return kIndefinite;
    return Infinity(pa.kind == Kind::Infinite ? pa.negative : pb.negative);
  }
  if (pa.kind == Kind::Zero && pb.kind == Kind::Zero) return Zero(pa.negative && pb.negative);
  if (pb.kind == Kind::Zero) return Pack(pa);
  if (pa.kind == Kind::Zero) return Pack(pb);
  if (pa.exponent < pb.exponent || (pa.exponent == pb.exponent && pa.significand < pb.significand)) {
    const Parts t = pa;
    pa = pb;
    pb = t;
  }
  // |a| >= |b|. The leading bit at 126 leaves room for the carry of a sum;
  // a difference normalises by at most one bit when b is shifted beyond its
  // length, so the sticky bit stays far below the rounding point.
  const U128 big = U128{pa.significand} << 63;
  const U128 small = ShiftRightJam(U128{pb.significand} << 63, pa.exponent - pb.exponent);
  if (pa.negative == pb.negative) return RoundPack(pa.negative, pa.exponent + 1, big + small);
  const U128 difference = big - small;
  if (difference == 0) return Zero(false);  // x - x is +0 when rounding to nearest
  return RoundPack(pa.negative, pa.exponent + 1, difference);
}

X Multiply(X a, X b) {
  const Parts pa = Unpack(a), pb = Unpack(b);
  X special;
  if (SpecialOperands(a, b, pa, pb, special)) return special;
  const bool negative = pa.negative != pb.negative;
  if (pa.kind == Kind::Infinite || pb.kind == Kind::Infinite) {
    if (pa.kind == Kind::Zero || pb.kind == Kind::Zero) return kIndefinite;
    return Infinity(negative);
  }
  if (pa.kind == Kind::Zero || pb.kind == Kind::Zero) return Zero(negative);
  // (ma * 2^-63)(mb * 2^-63) = product * 2^-126, the product's top at bit
  // 127 or 126.
  const U128 product = U128{pa.significand} * pb.significand;
  return RoundPack(negative, pa.exponent + pb.exponent + 1, product);
}

X Divide(X a, X b) {
  const Parts pa = Unpack(a), pb = Unpack(b);
  X special;
  if (SpecialOperands(a, b, pa, pb, special)) return special;
  const bool negative = pa.negative != pb.negative;
  if (pa.kind == Kind::Infinite) return pb.kind == Kind::Infinite ? kIndefinite : Infinity(negative);
  if (pb.kind == Kind::Infinite) return Zero(negative);
  if (pb.kind == Kind::Zero) return pa.kind == Kind::Zero ? kIndefinite : Infinity(negative);
  if (pa.kind == Kind::Zero) return Zero(negative);
  // Two steps of 64 quotient bits each, the remainder as sticky. The first
  // numerator is shifted so that its quotient has exactly 64 bits.
  const bool atLeast = pa.significand >= pb.significand;
  const U128 numerator = U128{pa.significand} << (atLeast ? 63 : 64);
  const uint64_t high = static_cast<uint64_t>(numerator / pb.significand);
  const U128 remainder = numerator % pb.significand;
  const U128 next = remainder << 64;
  const uint64_t low = static_cast<uint64_t>(next / pb.significand);
  const bool sticky = next % pb.significand != 0;
  const U128 quotient = (U128{high} << 64) | low | (sticky ? 1 : 0);
  return RoundPack(negative, pa.exponent - pb.exponent - (atLeast ? 0 : 1), quotient);
}

// floor(sqrt(n)) for n = m 2^k, m of 64 bits with its leading bit set and k
// 63 or 64, and the remainder n - root^2 (below 2^65).
uint64_t IntegerSqrt(uint64_t m, int k, U128& remainder) {
  using soft_extended_detail::Wide;
  const Wide n = k == 64 ? Wide{m, 0} : Wide{m >> 1, m << 63};
  const auto above = [&n](Wide p) { return p.high != n.high ? p.high > n.high : p.low > n.low; };
  // A start within a relative 2^-50 or so, one Newton step from above, then
  // the last steps by one. The root lies in [2^63, 2^64).
  const double approximate = __builtin_sqrt(static_cast<double>(n.high) * 0x1p64 + static_cast<double>(n.low));
  uint64_t r = approximate >= 0x1p64 ? ~uint64_t{0} : static_cast<uint64_t>(approximate);
  if (r != 0) {
    uint64_t unused;
    const uint64_t quotient = n.high >= r ? ~uint64_t{0} : soft_extended_detail::Divide128(n.high, n.low, r, unused);
    // (r + quotient) / 2 without losing the carry.
    r = (r >> 1) + (quotient >> 1) + (r & quotient & 1);
  }
  while (above(soft_extended_detail::MultiplyWide(r, r))) --r;
  while (r != ~uint64_t{0} && !above(soft_extended_detail::MultiplyWide(r + 1, r + 1))) ++r;
  const Wide square = soft_extended_detail::MultiplyWide(r, r);
  remainder = (U128{n.high - square.high - (n.low < square.low ? 1 : 0)} << 64) | (n.low - square.low);
  return r;
}

}  // namespace

double X::ToDoubleAnyCase() const {
  const Parts p = Unpack(*this);
  const uint64_t sign = p.negative ? uint64_t{1} << 63 : 0;
  switch (p.kind) {
    case Kind::Zero:
      return std::bit_cast<double>(sign);
    case Kind::Infinite:
      return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
    case Kind::Refused:
      return std::bit_cast<double>(0xFFF8000000000000ull);
    case Kind::Nan:
      return std::bit_cast<double>(sign | 0x7FF8000000000000ull | ((significand_ >> 11) & ((uint64_t{1} << 52) - 1)));
    case Kind::Finite:
      break;
  }
  // 53 bits of a normal double, fewer of a denormal one: round at `shift`.
  const int biased = p.exponent + 1023;
  if (biased >= 0x7FF) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
  const int shift = biased >= 1 ? 11 : std::min(11 + 1 - biased, 65);
  const U128 m = p.significand;
  uint64_t kept = static_cast<uint64_t>(m >> shift);
  const U128 rest = m & ((U128{1} << shift) - 1), half = U128{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  // The kept bits' leading one carries into the exponent field by itself,
  // for a rounding that reaches the next binade too.
  const uint64_t bits = biased >= 1 ? (static_cast<uint64_t>(biased - 1) << 52) + kept : kept;
  if (bits >= 0x7FF0000000000000ull) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
  return std::bit_cast<double>(sign | bits);
}

float X::ToFloatAnyCase() const {
  const Parts p = Unpack(*this);
  const uint32_t sign = p.negative ? uint32_t{1} << 31 : 0;
  switch (p.kind) {
    case Kind::Zero:
      return std::bit_cast<float>(sign);
    case Kind::Infinite:
      return std::bit_cast<float>(sign | 0x7F800000u);
    case Kind::Refused:
      return std::bit_cast<float>(0xFFC00000u);
    case Kind::Nan:
      return std::bit_cast<float>(sign | 0x7FC00000u |
                                  static_cast<uint32_t>((significand_ >> 40) & ((uint32_t{1} << 23) - 1)));
    case Kind::Finite:
      break;
  }
  const int biased = p.exponent + 127;
  if (biased >= 0xFF) return std::bit_cast<float>(sign | 0x7F800000u);
  const int shift = biased >= 1 ? 40 : std::min(40 + 1 - biased, 65);
  const U128 m = p.significand;
  uint64_t kept = static_cast<uint64_t>(m >> shift);
  const U128 rest = m & ((U128{1} << shift) - 1), half = U128{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  const uint64_t bits = biased >= 1 ? (static_cast<uint64_t>(biased - 1) << 23) + kept : kept;
  if (bits >= 0x7F800000u) return std::bit_cast<float>(sign | 0x7F800000u);
  return std::bit_cast<float>(sign | static_cast<uint32_t>(bits));
}

int64_t X::ToInt64AnyCase() const {
  const Parts p = Unpack(*this);
  if (p.kind == Kind::Zero) return 0;
  constexpr int64_t kIndefiniteInteger = std::numeric_limits<int64_t>::min();
  if (p.kind != Kind::Finite || p.exponent > 63) return kIndefiniteInteger;
  if (p.exponent < 0) return 0;
  const uint64_t magnitude = p.significand >> (63 - p.exponent);
  if (p.exponent == 63) return kIndefiniteInteger;  // 2^63 and up; -2^63 is the same pattern
  return p.negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

X::operator uint64_t() const {
  const Parts p = Unpack(*this);
  if (p.kind == Kind::Finite && !p.negative && p.exponent == 63) return p.significand;
  return static_cast<uint64_t>(static_cast<int64_t>(*this));
}

X::operator int32_t() const {
  const Parts p = Unpack(*this);
  constexpr int32_t kIndefiniteInteger = std::numeric_limits<int32_t>::min();
  if (p.kind == Kind::Zero) return 0;
  if (p.kind != Kind::Finite || p.exponent > 31) return kIndefiniteInteger;
  if (p.exponent < 0) return 0;
  const uint64_t magnitude = p.significand >> (63 - p.exponent);
  if (magnitude > (p.negative ? 0x80000000u : 0x7FFFFFFFu)) return kIndefiniteInteger;
  return static_cast<int32_t>(p.negative ? uint32_t{0} - static_cast<uint32_t>(magnitude)
                                         : static_cast<uint32_t>(magnitude));
}

unsigned __int128 X::ToBinary128() const {
  const Parts p = Unpack(*this);
  const U128 sign = U128{p.negative ? 1u : 0u} << 127;
  constexpr U128 kFraction = (U128{1} << 112) - 1;
  switch (p.kind) {
    case Kind::Zero:
      return sign;
    case Kind::Infinite:
      return sign | U128{0x7FFF} << 112;
    case Kind::Refused:
      return U128{0xFFFF8} << 108;
    case Kind::Nan:
      return sign | U128{0x7FFF} << 112 | ((U128{significand_} << 49) & kFraction) | U128{1} << 111;
    case Kind::Finite:
      break;
  }
  // The same bias and exponent range: a denormal extended real is a
  // denormal binary128 with 49 more zero bits.
  const int biased = p.exponent + kBias;
  if (biased >= 1) return sign | U128(biased) << 112 | ((U128{p.significand} << 49) & kFraction);
  return sign | (U128{p.significand} << 49 >> (1 - biased));
}

X X::FromBinary128(unsigned __int128 bits) {
  const bool negative = (bits >> 127) != 0;
  const int biased = static_cast<int>(bits >> 112) & 0x7FFF;
  const U128 fraction = bits & ((U128{1} << 112) - 1);
  if (biased == 0x7FFF) {
    if (fraction == 0) return Infinity(negative);
    return Signed(negative, 0x7FFF, kLead | kQuiet | static_cast<uint64_t>(fraction >> 49));
  }
  if (biased == 0 && fraction == 0) return Zero(negative);
  // value = (fraction + 2^112 for normals) * 2^(max(biased, 1) - 16383 - 112).
  const U128 sig = (biased == 0 ? fraction : fraction | U128{1} << 112) << 15;  // up to bit 127
  return RoundPack(negative, (biased == 0 ? 1 : biased) - kBias, sig);
}

std::ostream& operator<<(std::ostream& out, X x) {
  char bits[32];
  std::snprintf(bits, sizeof bits, " [%04x:%016llx]", x.SignExponent(),
                static_cast<unsigned long long>(x.Significand()));
  return out << static_cast<double>(x) << bits;
}

X X::AddAnyCase(X a, X b, bool subtract) { return Add(a, b, subtract); }
X X::MultiplyAnyCase(X a, X b) { return Multiply(a, b); }
X X::DivideAnyCase(X a, X b) { return Divide(a, b); }

int X::CompareAnyCase(X a, X b) {
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (pa.kind == Kind::Nan || pb.kind == Kind::Nan || pa.kind == Kind::Refused || pb.kind == Kind::Refused) return 2;
  if (pa.kind == Kind::Zero && pb.kind == Kind::Zero) return 0;
  // Order of magnitudes: zero, finite by exponent then significand, infinity.
  auto rank = [](const Parts& p) { return p.kind == Kind::Zero ? 0 : p.kind == Kind::Finite ? 1 : 2; };
  auto magnitude = [&](const Parts& x, const Parts& y) {
    if (rank(x) != rank(y)) return rank(x) < rank(y) ? -1 : 1;
    if (rank(x) != 1) return 0;
    if (x.exponent != y.exponent) return x.exponent < y.exponent ? -1 : 1;
    if (x.significand != y.significand) return x.significand < y.significand ? -1 : 1;
    return 0;
  };
  const bool negA = pa.kind != Kind::Zero && pa.negative, negB = pb.kind != Kind::Zero && pb.negative;
  if (negA != negB) return negA ? -1 : 1;
  const int c = magnitude(pa, pb);
  return negA ? -c : c;
}

X SoftSqrt(X x) {
  const Parts p = Unpack(x);
  switch (p.kind) {
    case Kind::Zero:
      return x;
    case Kind::Nan:
      return Quiet(x);
    case Kind::Refused:
      return kIndefinite;
    case Kind::Infinite:
      return p.negative ? kIndefinite : x;
    case Kind::Finite:
      break;
  }
  if (p.negative) return kIndefinite;
  // x = m * 2^(e - 63); with n = m * 2^k, k = 63 or 64 so that e - 63 - k
  // is even, sqrt(x) = sqrt(n) * 2^((e - 63 - k) / 2), sqrt(n) in
  // [2^63, 2^64). A root is never halfway between two 64-bit numbers, so
  // the remainder tells both the rounding bit and the sticky one.
  const int k = ((p.exponent - 63) % 2 == 0) ? 64 : 63;
  U128 remainder;
  const uint64_t root = IntegerSqrt(p.significand, k, remainder);
  // sqrt(n) > root + 1/2 exactly when the remainder exceeds the root.
  const uint64_t tail = remainder > root ? (uint64_t{3} << 62) : (remainder != 0 ? 1 : 0);
  const int exponent = (p.exponent - 63 - k) / 2 + 63;
  X result;
  if (soft_extended_detail::RoundNormal(false, exponent + kBias, {root, tail}, result)) return result;
  return RoundPack(false, exponent, (U128{root} << 64) | tail);
}

X SoftTruncAnyCase(X x) {
  const Parts p = Unpack(x);
  if (p.kind == Kind::Nan) return Quiet(x);
  if (p.kind == Kind::Refused) return kIndefinite;
  if (p.kind != Kind::Finite) return x;
  if (p.exponent < 0) return Zero(p.negative);
  if (p.exponent >= 63) return Pack(p);
  const uint64_t fraction = (uint64_t{1} << (63 - p.exponent)) - 1;
  return Signed(p.negative, static_cast<uint16_t>(p.exponent + kBias), p.significand & ~fraction);
}

X SoftFractionAnyCase(X x) { return x - SoftTruncAnyCase(x); }

X SoftRoundToInteger(X x) {
  const Parts p = Unpack(x);
  if (p.kind == Kind::Nan) return Quiet(x);
  if (p.kind == Kind::Refused) return kIndefinite;
  if (p.kind != Kind::Finite) return x;
  if (p.exponent >= 63) return Pack(p);
  if (p.exponent < -1) return Zero(p.negative);
  // The whole part, the fraction's bits compared with one half.
  const int shift = 63 - p.exponent;  // 1 .. 64
  const U128 m = p.significand;
  U128 whole = m >> shift;
  const U128 rest = m & ((U128{1} << shift) - 1), half = U128{1} << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  if (whole == 0) return Zero(p.negative);
  return RoundPack(p.negative, 127, whole);
}

X SoftFrexp(X x, int* exponent) {
  const Parts p = Unpack(x);
  *exponent = 0;
  if (p.kind != Kind::Finite) return x;
  *exponent = p.exponent + 1;
  return Signed(p.negative, kBias - 1, p.significand);
}

X SoftNextAfter(X x, X toward) {
  if (SoftIsNan(x) || SoftIsNan(toward)) return x + toward;
  if (x == toward) return toward;
  const Parts p = Unpack(x);
  if (p.kind == Kind::Zero) return Signed(toward < x, 0, 1);
  // Away from zero or toward it, in the encoding's own order: the
  // significand steps, carrying into the exponent at the binade's ends.
  const bool away = (toward > x) != p.negative;
  int biased = x.SignExponent() & 0x7FFF;
  uint64_t m = x.Significand();
  if (away) {
    if (++m == 0) {
      m = kLead;
      ++biased;
    } else if (biased == 0 && m == kLead) {
      biased = 1;
    }
    if (biased == 0x7FFF) return Infinity(p.negative);
  } else {
    if (biased == 0x7FFF) return Signed(p.negative, 0x7FFE, ~uint64_t{0});
    if (m == kLead && biased > 1) {
      m = ~uint64_t{0};
      --biased;
    } else if (m == kLead && biased == 1) {
      m = kLead - 1;
      biased = 0;
    } else {
      --m;
    }
  }
  return Signed(p.negative, static_cast<uint16_t>(biased), m);
}

X SoftScale(X x, int64_t power) {
  const Parts p = Unpack(x);
  if (p.kind == Kind::Nan) return Quiet(x);
  if (p.kind == Kind::Refused) return kIndefinite;
  if (p.kind != Kind::Finite) return x;
  // Beyond these every finite number overflows or vanishes alike.
  constexpr int64_t kFar = 1 << 17;
  const int64_t clamped = power < -kFar ? -kFar : power > kFar ? kFar : power;
  return RoundPack(p.negative, p.exponent + static_cast<int>(clamped), U128{p.significand} << 64);
}

}  // namespace glimbo::stats
