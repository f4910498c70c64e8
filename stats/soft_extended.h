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
  explicit operator int64_t() const;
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

  uint64_t significand_ = 0;
  uint16_t signExponent_ = 0;
};

// The value as a double and its bits, for messages.
std::ostream& operator<<(std::ostream& out, SoftExtended x);

// The operations of the x87 unit that are not C++ operators.
// Named apart from the engine's own (extended.h), which take either type.
SoftExtended SoftSqrt(SoftExtended x);                  // FSQRT
SoftExtended SoftTrunc(SoftExtended x);                 // toward zero (FRNDINT with chopping)
SoftExtended SoftRoundToInteger(SoftExtended x);        // to nearest, ties to even (FRNDINT)
SoftExtended SoftScale(SoftExtended x, int64_t power);  // x * 2^power, rounded once (FSCALE)
// frexp: x = m * 2^exponent with |m| in [1/2, 1); zeros, infinities and
// NaNs are returned with exponent 0.
SoftExtended SoftFrexp(SoftExtended x, int* exponent);
// nextafter: the neighbour of x toward `toward` (x itself when equal).
SoftExtended SoftNextAfter(SoftExtended x, SoftExtended toward);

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
