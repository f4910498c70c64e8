// An 80-bit extended real computed in integer arithmetic, bit for bit what
// the x87 unit gives with the program's control word: 64-bit precision,
// rounding to nearest (ties to even), every exception masked. So a build
// for a processor without the x87 (or one that chooses this type on x86-64,
// extended.h) gives the same states, values and texts.
//
// The value is held as the x87 unit stores it in memory: the 64-bit
// significand with its explicit leading bit, then the sign and the 15-bit
// biased exponent. Results are what the x87 gives for every operand it
// accepts:
//   - infinities and signed zeros by IEEE 754's rules (x - x is +0);
//   - denormal results rounded once, at the denormal's own precision;
//   - an invalid operation (inf - inf, 0 * inf, 0 / 0, inf / inf, the root
//     of a negative number) gives the "real indefinite", a quiet NaN with the
//     sign set and the significand 0xC000000000000000;
//   - a NaN operand is made quiet; of two NaNs the quiet one wins over a
//     signalling one, and between two of a kind the larger significand
//     (ties: see PickNaN in the .cpp);
//   - pseudo-denormals (exponent 0, leading bit set) read as the exponent-1
//     numbers they stand for; the encodings the x87 refuses (unnormals,
//     pseudo-infinities, pseudo-NaNs) give the real indefinite.
// Conversions to integers truncate toward zero and give the "integer
// indefinite" (the lowest value of the type) for a NaN or a value out of
// range, as FISTTP does.
#pragma once

#include <bit>
#include <concepts>
#include <utility>
#include <cstdint>
#include <iosfwd>
#include <limits>

namespace glimbo::stats {

class SoftExtended {
public:
  constexpr SoftExtended() = default;  // +0

  // Exact: every double and float is an extended real. A signalling NaN
  // becomes quiet, its payload kept, as FLD makes it.
  constexpr SoftExtended(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const uint16_t sign = static_cast<uint16_t>(bits >> 48) & 0x8000;
    const int exponent = static_cast<int>(bits >> 52) & 0x7FF;
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {
      significand_ = kLeadingBit | (fraction == 0 ? 0 : kQuietBit) | fraction << 11;
      signExponent_ = sign | kMaxExponent;
    } else if (exponent == 0) {
      if (fraction == 0) {
        signExponent_ = sign;
      } else {
        const int lead = std::countl_zero(fraction);  // 12 or more
        significand_ = fraction << lead;
        signExponent_ = sign | static_cast<uint16_t>(kBias - 1022 - (lead - 11));
      }
    } else {
      significand_ = kLeadingBit | fraction << 11;
      signExponent_ = sign | static_cast<uint16_t>(exponent - 1023 + kBias);
    }
  }

  constexpr SoftExtended(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint16_t sign = static_cast<uint16_t>(bits >> 16) & 0x8000;
    const int exponent = static_cast<int>(bits >> 23) & 0xFF;
    const uint64_t fraction = bits & ((uint32_t{1} << 23) - 1);
    if (exponent == 0xFF) {
      significand_ = kLeadingBit | (fraction == 0 ? 0 : kQuietBit) | fraction << 40;
      signExponent_ = sign | kMaxExponent;
    } else if (exponent == 0) {
      if (fraction == 0) {
        signExponent_ = sign;
      } else {
        const int lead = std::countl_zero(fraction);  // 41 or more
        significand_ = fraction << lead;
        signExponent_ = sign | static_cast<uint16_t>(kBias - 126 - (lead - 40));
      }
    } else {
      significand_ = kLeadingBit | fraction << 40;
      signExponent_ = sign | static_cast<uint16_t>(exponent - 127 + kBias);
    }
  }

  // Exact for every integer type up to 64 bits.
  template <std::integral T>
  constexpr SoftExtended(T value) {
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (magnitude == 0) return;
    const int lead = std::countl_zero(magnitude);
    significand_ = magnitude << lead;
    signExponent_ = static_cast<uint16_t>((negative ? 0x8000 : 0) | (kBias + 63 - lead));
  }

  static constexpr SoftExtended FromBits(uint16_t signExponent, uint64_t significand) {
    SoftExtended x;
    x.signExponent_ = signExponent;
    x.significand_ = significand;
    return x;
  }
  constexpr uint16_t SignExponent() const { return signExponent_; }
  // IEEE binary128 bit patterns: exactly from the extended real, rounded
  // once (to nearest, ties to even) into it.
  unsigned __int128 ToBinary128() const;
  static SoftExtended FromBinary128(unsigned __int128 bits);
  constexpr uint64_t Significand() const { return significand_; }

  explicit operator double() const;
  explicit operator float() const;
  // Every case, for the inline forms below to fall back on.
  double ToDoubleAnyCase() const;
  float ToFloatAnyCase() const;
  explicit operator int64_t() const;
  int64_t ToInt64AnyCase() const;
  explicit operator int32_t() const;
  // The low 32 bits of the 64-bit truncation, as the compiler converts.
  explicit operator uint32_t() const { return static_cast<uint32_t>(static_cast<int64_t>(*this)); }
  // Exact below 2^64; elsewhere the bits of the 64-bit signed truncation.
  explicit operator uint64_t() const;

  // FCHS: the sign flips, NaNs included.
  constexpr SoftExtended operator-() const { return FromBits(signExponent_ ^ 0x8000, significand_); }
  constexpr SoftExtended operator+() const { return *this; }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b);
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  // Every case of the four, for the inline forms to fall back on.
  static SoftExtended AddAnyCase(SoftExtended a, SoftExtended b, bool subtract);
  static SoftExtended MultiplyAnyCase(SoftExtended a, SoftExtended b);
  static SoftExtended DivideAnyCase(SoftExtended a, SoftExtended b);
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  // IEEE comparisons: a NaN is unordered with everything, -0 equals +0.
  friend bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b) == 0; }
  friend bool operator!=(SoftExtended a, SoftExtended b) { return Compare(a, b) != 0; }
  friend bool operator<(SoftExtended a, SoftExtended b) { return Compare(a, b) == -1; }
  friend bool operator>(SoftExtended a, SoftExtended b) { return Compare(a, b) == 1; }
  friend bool operator<=(SoftExtended a, SoftExtended b) {
    const int c = Compare(a, b);
    return c == -1 || c == 0;
  }
  friend bool operator>=(SoftExtended a, SoftExtended b) {
    const int c = Compare(a, b);
    return c == 1 || c == 0;
  }

  static constexpr int kBias = 16383;
  static constexpr uint16_t kMaxExponent = 0x7FFF;
  static constexpr uint64_t kLeadingBit = uint64_t{1} << 63;
  static constexpr uint64_t kQuietBit = uint64_t{1} << 62;

private:
  // -1, 0, 1 as a is below, equal to or above b; 2 when unordered.
  static int Compare(SoftExtended a, SoftExtended b);
  static int CompareAnyCase(SoftExtended a, SoftExtended b);

  uint64_t significand_ = 0;
  uint16_t signExponent_ = 0;
};

// The common case inline: both operands normal numbers and the result
// normal too, which the sample loops meet almost always; everything else
// (zeros, denormals, infinities, NaNs, results out of the normal range)
// goes to the general forms in the .cpp. Both give the same bits.
namespace soft_extended_detail {

using U128 = unsigned __int128;

// Where the processor multiplies and divides 64-bit numbers into 128 bits
// in one instruction, the compiler's unsigned __int128 uses it; elsewhere
// (WebAssembly) its shifts, products and quotients are library calls that
// cost more than the rest of an addition. So the common cases hold their
// 128-bit numbers as two 64-bit halves, and the product and quotient have
// a form built from 32-bit pieces. GLIMBO_SOFT_PORTABLE_WIDE=1 chooses
// that form on x86-64 and arm64 too, where it can be tested against theirs.
#ifndef GLIMBO_SOFT_PORTABLE_WIDE
#if defined(__x86_64__) || defined(__aarch64__)
#define GLIMBO_SOFT_PORTABLE_WIDE 0
#else
#define GLIMBO_SOFT_PORTABLE_WIDE 1
#endif
#endif

struct Wide {
  uint64_t high, low;
};

// a b from four 32-bit products.
inline Wide MultiplyWidePortable(uint64_t a, uint64_t b) {
  const uint64_t a0 = static_cast<uint32_t>(a), a1 = a >> 32, b0 = static_cast<uint32_t>(b), b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // The middle column: at most 3 (2^32 - 1) < 2^34, no overflow.
  const uint64_t middle = (p00 >> 32) + static_cast<uint32_t>(p01) + static_cast<uint32_t>(p10);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | static_cast<uint32_t>(p00)};
}

inline Wide MultiplyWide(uint64_t a, uint64_t b) {
#if GLIMBO_SOFT_PORTABLE_WIDE
  return MultiplyWidePortable(a, b);
#else
  const U128 p = U128{a} * b;
  return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#endif
}

// (high 2^64 + low) / divisor for high < divisor, and the remainder, by
// long division in 32-bit digits (Knuth's algorithm D, two quotient digits).
inline uint64_t Divide128Portable(uint64_t high, uint64_t low, uint64_t divisor, uint64_t& remainder) {
  constexpr uint64_t kBase = uint64_t{1} << 32;
  const int s = std::countl_zero(divisor);
  divisor <<= s;
  const uint64_t d1 = divisor >> 32, d0 = static_cast<uint32_t>(divisor);
  const uint64_t top = s == 0 ? high : (high << s) | (low >> (64 - s));
  low <<= s;
  const uint64_t l1 = low >> 32, l0 = static_cast<uint32_t>(low);
  // One digit of (u 2^32 + next) / divisor, u < divisor; u's remainder after it.
  auto digit = [&](uint64_t u, uint64_t next, uint64_t& rest) {
    uint64_t q = u / d1, r = u - q * d1;
    while (q >= kBase || q * d0 > ((r << 32) | next)) {
      --q;
      r += d1;
      if (r >= kBase) break;
    }
    rest = ((u << 32) | next) - q * divisor;
    return q;
  };
  uint64_t r1, r0;
  const uint64_t q1 = digit(top, l1, r1);
  const uint64_t q0 = digit(r1, l0, r0);
  remainder = r0 >> s;
  return (q1 << 32) | q0;
}

// (high 2^64 + low) / divisor for high < divisor, and the remainder.
inline uint64_t Divide128(uint64_t high, uint64_t low, uint64_t divisor, uint64_t& remainder) {
#if GLIMBO_SOFT_PORTABLE_WIDE
  return Divide128Portable(high, low, divisor, remainder);
#elif defined(__x86_64__)
  uint64_t quotient;
  __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
  return quotient;
#else
  const U128 n = (U128{high} << 64) | low;
  remainder = static_cast<uint64_t>(n % divisor);
  return static_cast<uint64_t>(n / divisor);
#endif
}

inline bool IsNormal(SoftExtended x) {
  const unsigned biased = x.SignExponent() & 0x7FFF;
  return biased - 1 < 0x7FFE && (x.Significand() >> 63) != 0;
}

// The normalised significand m rounded to nearest, ties to even, on the
// bits below it in rest: a carry out of m makes it 2^63 one binade up.
[[gnu::always_inline]] inline void RoundToNearestEven(uint64_t& m, uint64_t rest, int& biased) {
  if (rest > SoftExtended::kLeadingBit || (rest == SoftExtended::kLeadingBit && (m & 1) != 0)) {
    if (++m == 0) {
      m = SoftExtended::kLeadingBit;
      ++biased;
    }
  }
}

// sig (nonzero, exact or with a sticky lowest bit below bit 62) times
// 2^(biased - 16383 - 127) rounded to nearest; false where the result would
// leave the normal range.
inline bool RoundNormal(bool negative, int biased, Wide sig, SoftExtended& result) {
#if GLIMBO_SOFT_PORTABLE_WIDE
  uint64_t m = sig.high, rest = sig.low;
  if (m == 0) {
    const int lead = std::countl_zero(rest);
    m = rest << lead;
    rest = 0;
    biased -= 64 + lead;
  } else if (const int lead = std::countl_zero(m); lead != 0) {
    m = (m << lead) | (rest >> (64 - lead));
    rest <<= lead;
    biased -= lead;
  }
#else
  // One 128-bit shift, without branches, where the processor has it.
  U128 wide = (U128{sig.high} << 64) | sig.low;
  const int lead = sig.high != 0 ? std::countl_zero(sig.high) : 64 + std::countl_zero(sig.low);
  wide <<= lead;
  biased -= lead;
  uint64_t m = static_cast<uint64_t>(wide >> 64);
  const uint64_t rest = static_cast<uint64_t>(wide);
#endif
  if (biased < 1) return false;
  RoundToNearestEven(m, rest, biased);
  if (biased > 0x7FFE) return false;
  result = SoftExtended::FromBits(static_cast<uint16_t>((negative ? 0x8000 : 0) | biased), m);
  return true;
}

inline bool Add(SoftExtended a, SoftExtended b, bool subtract, SoftExtended& result) {
  if (!IsNormal(a) || !IsNormal(b)) return false;
  int ea = a.SignExponent() & 0x7FFF, eb = b.SignExponent() & 0x7FFF;
  uint64_t ma = a.Significand(), mb = b.Significand();
  bool na = (a.SignExponent() >> 15) != 0, nb = ((b.SignExponent() >> 15) != 0) != subtract;
  if (ea < eb || (ea == eb && ma < mb)) {
    std::swap(ea, eb);
    std::swap(ma, mb);
    std::swap(na, nb);
  }
  const int shift = ea - eb;
  if (shift > 63) return false;
  // ma 2^63 and mb 2^63 / 2^shift, exact: b's bits all stay within the 128.
  const Wide big{ma >> 1, ma << 63};
  Wide small{mb >> 1, mb << 63};
  if (shift != 0) {
    small.low = (small.low >> shift) | (small.high << (64 - shift));
    small.high >>= shift;
  }
  if (na == nb) {
    const uint64_t low = big.low + small.low;
    return RoundNormal(na, ea + 1, {big.high + small.high + (low < big.low ? 1 : 0), low}, result);
  }
  const Wide difference{big.high - small.high - (big.low < small.low ? 1 : 0), big.low - small.low};
  if (difference.high == 0 && difference.low == 0) {
    result = SoftExtended();
    return true;
  }
  return RoundNormal(na, ea + 1, difference, result);
}

inline bool Multiply(SoftExtended a, SoftExtended b, SoftExtended& result) {
  if (!IsNormal(a) || !IsNormal(b)) return false;
  const int ea = a.SignExponent() & 0x7FFF, eb = b.SignExponent() & 0x7FFF;
  const bool negative = ((a.SignExponent() ^ b.SignExponent()) >> 15) != 0;
  return RoundNormal(negative, ea + eb - SoftExtended::kBias + 1, MultiplyWide(a.Significand(), b.Significand()),
                     result);
}

inline bool Divide(SoftExtended a, SoftExtended b, SoftExtended& result) {
  if (!IsNormal(a) || !IsNormal(b)) return false;
  const int ea = a.SignExponent() & 0x7FFF, eb = b.SignExponent() & 0x7FFF;
  const bool negative = ((a.SignExponent() ^ b.SignExponent()) >> 15) != 0;
  const uint64_t ma = a.Significand(), mb = b.Significand();
  // The numerator ma 2^63 or ma 2^64, so that the first quotient has 64 bits.
  const bool atLeast = ma >= mb;
  uint64_t remainder;
  const uint64_t high = Divide128(atLeast ? ma >> 1 : ma, atLeast ? ma << 63 : 0, mb, remainder);
  // The quotient's bits below those 64 are remainder / mb, in [0, 1): all
  // that rounding asks of them is whether that is above, at or below 1/2
  // (remainder against mb - remainder, which cannot overflow) and, below,
  // whether it is zero; a low half that says the same saves a second
  // long division.
  const uint64_t half = mb - remainder;
  const uint64_t low = remainder > half    ? SoftExtended::kLeadingBit | 1
                       : remainder == half ? SoftExtended::kLeadingBit
                       : remainder != 0    ? 1
                                           : 0;
  return RoundNormal(negative, ea - eb + SoftExtended::kBias - (atLeast ? 0 : 1), {high, low}, result);
}


// frac(x m) as SoftFraction(x * m) gives it, for normal x and m whose
// product is normal, on the parts held in integers: the generator's chain
// runs this step for every value, and with its state in two integers it
// stays in registers (through the general operators, whose rarer cases are
// calls, WebAssembly keeps the state in memory at every step). False, with
// the parts unchanged, for every other operand, which the operators take.
//
// Both significands are at least 2^63, so their product is at least 2^126
// and its leading bit is bit 127 or 126: one shift of one place at most
// normalises it, and the low half is exact, so it decides the rounding.
[[gnu::always_inline]] inline bool FractionOfProduct(uint16_t& signExponent, uint64_t& significand,
                                                    uint16_t multiplierSignExponent, uint64_t multiplier) {
  const unsigned ea = signExponent & 0x7FFFu, eb = multiplierSignExponent & 0x7FFFu;
  if (ea - 1 >= 0x7FFE || eb - 1 >= 0x7FFE || (significand >> 63) == 0 || (multiplier >> 63) == 0) return false;
  const Wide p = MultiplyWide(significand, multiplier);
  int biased = static_cast<int>(ea + eb) - SoftExtended::kBias + 1;
  uint64_t m = p.high, rest = p.low;
  if ((m >> 63) == 0) {
    m = (m << 1) | (rest >> 63);
    rest <<= 1;
    --biased;
  }
  if (biased < 1) return false;
  RoundToNearestEven(m, rest, biased);
  if (biased > 0x7FFE) return false;
  const int sign = (signExponent ^ multiplierSignExponent) & 0x8000;
  const int exponent = biased - SoftExtended::kBias;
  if (exponent < 0) {  // the whole part is +-0: the product itself
    signExponent = static_cast<uint16_t>(sign | biased);
    significand = m;
    return true;
  }
  const uint64_t fraction = exponent > 62 ? 0 : m & ((uint64_t{1} << (63 - exponent)) - 1);
  if (fraction == 0) {  // x - x rounds to +0
    signExponent = 0;
    significand = 0;
    return true;
  }
  const int lead = std::countl_zero(fraction);
  signExponent = static_cast<uint16_t>((sign | biased) - lead);
  significand = fraction << lead;
  return true;
}

}  // namespace soft_extended_detail

inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
  SoftExtended r;
  return soft_extended_detail::Add(a, b, false, r) ? r : SoftExtended::AddAnyCase(a, b, false);
}
inline SoftExtended operator-(SoftExtended a, SoftExtended b) {
  SoftExtended r;
  return soft_extended_detail::Add(a, b, true, r) ? r : SoftExtended::AddAnyCase(a, b, true);
}
inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
  SoftExtended r;
  return soft_extended_detail::Multiply(a, b, r) ? r : SoftExtended::MultiplyAnyCase(a, b);
}
inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
  SoftExtended r;
  return soft_extended_detail::Divide(a, b, r) ? r : SoftExtended::DivideAnyCase(a, b);
}

inline int SoftExtended::Compare(SoftExtended a, SoftExtended b) {
  using soft_extended_detail::IsNormal;
  if (!IsNormal(a) || !IsNormal(b)) return CompareAnyCase(a, b);
  const bool na = (a.signExponent_ >> 15) != 0, nb = (b.signExponent_ >> 15) != 0;
  if (na != nb) return na ? -1 : 1;
  // By the exponent, then the significand: both normal, so that orders them.
#if GLIMBO_SOFT_PORTABLE_WIDE
  const int c = a.signExponent_ != b.signExponent_ ? (a.signExponent_ < b.signExponent_ ? -1 : 1)
                : a.significand_ == b.significand_ ? 0
                : a.significand_ < b.significand_  ? -1
                                                   : 1;
#else
  const soft_extended_detail::U128 ka = soft_extended_detail::U128{a.signExponent_} << 64 | a.significand_;
  const soft_extended_detail::U128 kb = soft_extended_detail::U128{b.signExponent_} << 64 | b.significand_;
  const int c = ka == kb ? 0 : ka < kb ? -1 : 1;
#endif
  return na ? -c : c;
}

inline SoftExtended::operator double() const {
  const int biased = (signExponent_ & 0x7FFF) - kBias + 1023;
  if (!soft_extended_detail::IsNormal(*this) || biased < 1 || biased > 0x7FE) return ToDoubleAnyCase();
  uint64_t kept = significand_ >> 11;
  const uint64_t rest = significand_ & 0x7FF;
  if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) ++kept;
  const uint64_t sign = static_cast<uint64_t>(signExponent_ >> 15) << 63;
  return std::bit_cast<double>(sign | ((static_cast<uint64_t>(biased - 1) << 52) + kept));
}

inline SoftExtended::operator float() const {
  const int biased = (signExponent_ & 0x7FFF) - kBias + 127;
  if (!soft_extended_detail::IsNormal(*this) || biased < 1 || biased > 0xFE) return ToFloatAnyCase();
  uint64_t kept = significand_ >> 40;
  const uint64_t rest = significand_ & ((uint64_t{1} << 40) - 1), half = uint64_t{1} << 39;
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  const uint32_t sign = static_cast<uint32_t>(signExponent_ >> 15) << 31;
  return std::bit_cast<float>(sign | static_cast<uint32_t>((static_cast<uint64_t>(biased - 1) << 23) + kept));
}

inline SoftExtended::operator int64_t() const {
  const int exponent = (signExponent_ & 0x7FFF) - kBias;
  if (!soft_extended_detail::IsNormal(*this) || exponent < 0 || exponent > 62) return ToInt64AnyCase();
  const int64_t magnitude = static_cast<int64_t>(significand_ >> (63 - exponent));
  return (signExponent_ >> 15) != 0 ? -magnitude : magnitude;
}

// The value as a double and its bits, for messages.
std::ostream& operator<<(std::ostream& out, SoftExtended x);

// The operations of the x87 unit that are not C++ operators.
// Named apart from the engine's own (extended.h), which take either type.
SoftExtended SoftSqrt(SoftExtended x);                  // FSQRT
SoftExtended SoftTruncAnyCase(SoftExtended x);          // toward zero (FRNDINT with chopping)
SoftExtended SoftRoundToInteger(SoftExtended x);        // to nearest, ties to even (FRNDINT)
SoftExtended SoftScale(SoftExtended x, int64_t power);  // x * 2^power, rounded once (FSCALE)
// frexp: x = m * 2^exponent with |m| in [1/2, 1); zeros, infinities and
// NaNs are returned with exponent 0.
SoftExtended SoftFrexp(SoftExtended x, int* exponent);
// nextafter: the neighbour of x toward `toward` (x itself when equal).
SoftExtended SoftNextAfter(SoftExtended x, SoftExtended toward);

SoftExtended SoftFractionAnyCase(SoftExtended x);   // x - trunc(x)

// Toward zero (FRNDINT with chopping), the common case inline.
inline SoftExtended SoftTrunc(SoftExtended x) {
  const int exponent = (x.SignExponent() & 0x7FFF) - SoftExtended::kBias;
  if (!soft_extended_detail::IsNormal(x) || exponent < 0 || exponent > 62) return SoftTruncAnyCase(x);
  return SoftExtended::FromBits(x.SignExponent(), x.Significand() & ~((uint64_t{1} << (63 - exponent)) - 1));
}

// x - trunc(x), exact as the x87 unit subtracts it: the common case inline,
// without the general subtraction's alignment and rounding. A normal x's
// fraction is its significand's low bits, renormalised, with x's sign; +0
// when they are all zero (x - x rounds to +0).
inline SoftExtended SoftFraction(SoftExtended x) {
  const int exponent = (x.SignExponent() & 0x7FFF) - SoftExtended::kBias;
  if (!soft_extended_detail::IsNormal(x)) return SoftFractionAnyCase(x);
  if (exponent < 0) return x;  // the whole part is +-0
  if (exponent > 62) return SoftExtended();
  const uint64_t fraction = x.Significand() & ((uint64_t{1} << (63 - exponent)) - 1);
  if (fraction == 0) return SoftExtended();
  const int lead = std::countl_zero(fraction);
  return SoftExtended::FromBits(static_cast<uint16_t>(x.SignExponent() - lead), fraction << lead);
}

constexpr bool SoftIsNan(SoftExtended x) {
  return (x.SignExponent() & 0x7FFF) == 0x7FFF && (x.Significand() << 1) != 0;
}
constexpr bool SoftIsInf(SoftExtended x) {
  return (x.SignExponent() & 0x7FFF) == 0x7FFF && (x.Significand() << 1) == 0;
}
constexpr bool SoftIsFinite(SoftExtended x) { return (x.SignExponent() & 0x7FFF) != 0x7FFF; }
constexpr bool SoftSignBit(SoftExtended x) { return (x.SignExponent() & 0x8000) != 0; }
constexpr SoftExtended SoftAbs(SoftExtended x) {
  return SoftExtended::FromBits(x.SignExponent() & 0x7FFF, x.Significand());
}

}  // namespace glimbo::stats

// The limits of the extended format, as for long double on x86.
template <>
struct std::numeric_limits<glimbo::stats::SoftExtended> {
  using T = glimbo::stats::SoftExtended;
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr bool has_signaling_NaN = true;
  static constexpr bool is_iec559 = true;
  static constexpr int radix = 2;
  static constexpr int digits = 64;
  static constexpr int min_exponent = -16381;
  static constexpr int max_exponent = 16384;
  static constexpr T min() { return T::FromBits(1, T::kLeadingBit); }
  static constexpr T max() { return T::FromBits(0x7FFE, ~uint64_t{0}); }
  static constexpr T lowest() { return T::FromBits(0xFFFE, ~uint64_t{0}); }
  static constexpr T denorm_min() { return T::FromBits(0, 1); }
  static constexpr T epsilon() { return T::FromBits(T::kBias - 63, T::kLeadingBit); }
  static constexpr T infinity() { return T::FromBits(0x7FFF, T::kLeadingBit); }
  static constexpr T quiet_NaN() { return T::FromBits(0x7FFF, T::kLeadingBit | T::kQuietBit); }
  static constexpr T signaling_NaN() { return T::FromBits(0x7FFF, T::kLeadingBit | 1); }
};
