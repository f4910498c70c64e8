#include "number_text.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string_view>

#include "errors.h"
#include "stats/long_double.h"
#include "stats/quad_text.h"

namespace glimbo::stats {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

std::size_t SkipSpaces(std::string_view s, std::size_t i) {
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

// strtold in the "C" locale, whatever LC_NUMERIC the program runs under.
// Its long double is the extended real itself on x86; where it is IEEE's
// binary128 instead, the 113-bit value is rounded to 64 bits, the text
// deciding where it lies halfway (quad_text.h).
Extended ParseCLocale(const std::string& canonical) {
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const long double value = strtold_l(canonical.c_str(), nullptr, cLocale);
#if GLIMBO_SOFT_EXTENDED && __LDBL_MANT_DIG__ == 113
  unsigned __int128 bits;
  std::memcpy(&bits, &value, 16);
  return NearestFromQuad(bits, canonical);
#else
  return FromLongDouble(value);
#endif
}

[[noreturn]] void RejectReal(const std::string& text) {
  throw GlimboError("'" + text + "' is not a valid floating point value");
}

[[noreturn]] void RejectInteger(const std::string& text) {
  throw GlimboError("'" + text + "' is not a valid integer value");
}

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Extended TextToReal(const std::string& text, const std::string& separator) {
  std::string_view s(text);
  std::string canonical;
  std::size_t i = SkipSpaces(s, 0);
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) canonical += s[i++];

  std::size_t digitsStart = i;
  i = SkipDigits(s, i);
  canonical.append(s.substr(digitsStart, i - digitsStart));
  bool anyDigit = i > digitsStart;
  bool hasSeparator = !separator.empty() && s.substr(i, separator.size()) == separator;
  if (hasSeparator) {
    i += separator.size();
    std::size_t fractionStart = i;
    i = SkipDigits(s, i);
    canonical += '.';
    canonical.append(s.substr(fractionStart, i - fractionStart));
    anyDigit = anyDigit || i > fractionStart;
  }
  if (!anyDigit && !hasSeparator) RejectReal(text);
  if (!anyDigit) canonical.insert(canonical.size() - 1, "0");  // "," alone reads as 0

  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    canonical += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) canonical += s[i++];
    std::size_t expStart = i;
    i = SkipDigits(s, i);
    if (i == expStart) RejectReal(text);
    canonical.append(s.substr(expStart, i - expStart));
  }
  if (SkipSpaces(s, i) != s.size()) RejectReal(text);

  Extended value = ParseCLocale(canonical);
  if (IsInf(value)) RejectReal(text);  // beyond the extended range
  return value;
}

int32_t TextToInteger(const std::string& text) {
  std::string_view s(text);
  std::size_t i = SkipSpaces(s, 0);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  bool hex = false;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == s.size()) RejectInteger(text);

  uint64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    int digit = hex ? HexDigit(s[i]) : (IsDigit(s[i]) ? s[i] - '0' : -1);
    if (digit < 0) RejectInteger(text);
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (magnitude > 0xFFFFFFFFull) RejectInteger(text);
  }

  if (hex) {
    // The 32-bit pattern is taken unchanged ($FFFFFFFF is -1); a sign negates it.
    uint32_t pattern = static_cast<uint32_t>(magnitude);
    if (negative) pattern = 0u - pattern;
    return static_cast<int32_t>(pattern);
  }
  if (negative) {
    if (magnitude > 2147483648ull) RejectInteger(text);
    return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
  }
  if (magnitude > 2147483647ull) RejectInteger(text);
  return static_cast<int32_t>(magnitude);
}

namespace {

// A non-negative whole number of up to kLimbs 64-bit limbs, least significant
// first: enough for every product the digit extraction below forms (the
// largest, 5^4966 times a 64-bit mantissa or a mantissa shifted by 11403
// bits, has fewer than 11600 bits).
class BoundedInteger {
public:
  static constexpr int kLimbs = 192;

  explicit BoundedInteger(uint64_t value) {
    limbs_[0] = value;
    size_ = value != 0 ? 1 : 0;
  }

  void Multiply(uint64_t factor) {
    unsigned __int128 carry = 0;
    for (int k = 0; k < size_; ++k) {
      carry += static_cast<unsigned __int128>(limbs_[k]) * factor;
      limbs_[k] = static_cast<uint64_t>(carry);
      carry >>= 64;
    }
    if (carry != 0) limbs_[size_++] = static_cast<uint64_t>(carry);
  }

  void ShiftLeft(int bits) {
    const int whole = bits / 64, part = bits % 64;
    if (size_ == 0) return;
    limbs_[size_] = 0;
    for (int k = size_; k >= 0; --k) {
      uint64_t v = limbs_[k] << part;
      if (part != 0 && k > 0) v |= limbs_[k - 1] >> (64 - part);
      limbs_[k + whole] = v;
    }
    for (int k = 0; k < whole; ++k) limbs_[k] = 0;
    size_ += whole + 1;
    Trim();
  }

  // The 64 bits from bit `shift` up (the number shifted right, which must
  // then fit in 64 bits).
  uint64_t BitsFrom(int shift) const {
    const int whole = shift / 64, part = shift % 64;
    const uint64_t low = Limb(whole) >> part;
    return part == 0 ? low : low | Limb(whole + 1) << (64 - part);
  }

  // The number within a relative 2^-63, truncated to its 64 leading bits.
  Extended Approximate() const {
    if (size_ == 0) return 0;
    const int top = size_ - 1;
    const int lead = __builtin_clzll(limbs_[top]);
    uint64_t bits = limbs_[top] << lead;
    if (lead != 0 && top > 0) bits |= limbs_[top - 1] >> (64 - lead);
    return Ldexp(static_cast<Extended>(bits), 64 * top - lead);
  }

  // -1, 0 or 1 as this is below, equal to or above `other`.
  int Compare(const BoundedInteger& other) const {
    if (size_ != other.size_) return size_ < other.size_ ? -1 : 1;
    for (int k = size_ - 1; k >= 0; --k)
      if (limbs_[k] != other.limbs_[k]) return limbs_[k] < other.limbs_[k] ? -1 : 1;
    return 0;
  }

  // this += a * b, for a result within the bound.
  void MultiplyAdd(const BoundedInteger& a, const BoundedInteger& b) {
    const int size = a.size_ + b.size_;
    for (int k = size_; k <= size; ++k) limbs_[k] = 0;
    for (int i = 0; i < a.size_; ++i) {
      unsigned __int128 carry = 0;
      for (int j = 0; j < b.size_; ++j) {
        carry += static_cast<unsigned __int128>(a.limbs_[i]) * b.limbs_[j] + limbs_[i + j];
        limbs_[i + j] = static_cast<uint64_t>(carry);
        carry >>= 64;
      }
      for (int k = i + b.size_; carry != 0; ++k) {
        carry += limbs_[k];
        limbs_[k] = static_cast<uint64_t>(carry);
        carry >>= 64;
      }
    }
    size_ = std::max(size_, size);
    Trim();
  }

  // this -= other, for other <= this.
  void Subtract(const BoundedInteger& other) {
    unsigned borrow = 0;
    for (int k = 0; k < size_; ++k) {
      const uint64_t o = other.Limb(k);
      const uint64_t d = limbs_[k] - o - borrow;
      borrow = (limbs_[k] < o || (limbs_[k] == o && borrow)) ? 1 : 0;
      limbs_[k] = d;
    }
    Trim();
  }

private:
  uint64_t Limb(int k) const { return k < size_ ? limbs_[k] : 0; }
  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  uint64_t limbs_[kLimbs + 1] = {};
  int size_ = 0;
};

// this * other, for a product within the bound.
BoundedInteger Product(const BoundedInteger& a, const BoundedInteger& b) {
  BoundedInteger result(0);
  result.MultiplyAdd(a, b);
  return result;
}

// value * 5^power: the power's bits above the fifth from a table of
// 5^(2^k), the rest as one or two 64-bit factors, so that 5^4966 takes a few
// thousand limb products instead of the 17000 that 184 steps of 5^27 would.
BoundedInteger TimesPowerOfFive(uint64_t value, int power) {
  constexpr int kFirstTabled = 5;  // 5^32 and up
  constexpr int kTabled = 8;       // up to 5^4096
  static const std::array<BoundedInteger, kTabled> kTable = [] {
    std::array<BoundedInteger, kTabled> table{BoundedInteger(1), BoundedInteger(1),
                                              BoundedInteger(1), BoundedInteger(1),
                                              BoundedInteger(1), BoundedInteger(1),
                                              BoundedInteger(1), BoundedInteger(1)};
    table[0].Multiply(152587890625ull);  // 5^16
    table[0].Multiply(152587890625ull);  // 5^32
    for (int k = 1; k < kTabled; ++k) table[k] = Product(table[k - 1], table[k - 1]);
    return table;
  }();
  constexpr uint64_t kFivePow27 = 7450580596923828125ull;  // the largest that fits
  BoundedInteger n(value);
  for (int k = kTabled - 1; k >= 0; --k)
    if (power & (1 << (k + kFirstTabled))) n = Product(n, kTable[k]);
  power &= (1 << kFirstTabled) - 1;
  if (power >= 27) {
    n.Multiply(kFivePow27);
    power -= 27;
  }
  uint64_t rest = 1;
  for (; power > 0; --power) rest *= 5;
  n.Multiply(rest);
  return n;
}

// floor(mantissa * 2^binary / 10^decimal), for a quotient below 2^60.
uint64_t DecimalQuotient(uint64_t mantissa, int binary, int decimal) {
  // mantissa * 2^binary / (5^decimal * 2^decimal): the powers of two cancel
  // into one shift.
  const int shift = binary - decimal;
  if (decimal <= 0) {
    BoundedInteger n = TimesPowerOfFive(mantissa, -decimal);
    if (shift >= 0) {
      n.ShiftLeft(shift);
      return n.BitsFrom(0);
    }
    return n.BitsFrom(-shift);
  }
  if (shift < 0) {
    // The divisor 5^decimal * 2^-shift is below 2^64 / quotient < 2^15 here.
    const unsigned __int128 divisor =
        static_cast<unsigned __int128>(TimesPowerOfFive(1, decimal).BitsFrom(0)) << -shift;
    return static_cast<uint64_t>(mantissa / divisor);
  }
  BoundedInteger numerator(mantissa);
  numerator.ShiftLeft(shift);
  const BoundedInteger divisor = TimesPowerOfFive(1, decimal);
  // Both approximations are within 2^-63, their quotient within 2^-61 of the
  // true one, so below 2^60 it is off by less than one: the floor of the
  // estimate is the answer or its neighbour, which the exact product decides.
  uint64_t q = static_cast<uint64_t>(numerator.Approximate() / divisor.Approximate());
  BoundedInteger product = divisor;
  product.Multiply(q);
  if (product.Compare(numerator) > 0) {
    --q;
  } else {
    numerator.Subtract(product);
    if (numerator.Compare(divisor) >= 0) ++q;
  }
  return q;
}

// The leading `count` (16) significant digits of |value|, truncated, and the
// decimal exponent of the first one: |value| = d1.d2d3... * 10^exponent.
// The value is exactly mantissa * 2^binary, so the digits are the whole
// number floor(|value| / 10^(exponent - 15)), found exactly.
struct Digits {
  std::string digits;
  int exponent;
};

Digits TruncatedDigits(Extended magnitude) {
  const uint64_t mantissa = SignificandOf(magnitude);
  const uint16_t top = SignExponentOf(magnitude);
  const int biased = top & 0x7FFF;
  if (mantissa == 0) return {std::string(16, '0'), 0};  // a zero with an exponent: no digit
  const int binary = (biased == 0 ? 1 : biased) - 16383 - 63;
  // 10^e <= value < 10^(e + 1.31) for e from the bit length; so the quotient
  // at most needs one digit dropped.
  const int bits = 64 - __builtin_clzll(mantissa);
  int exponent = static_cast<int>(std::floor((bits - 1 + binary) * 0.30102999566398120));
  uint64_t digits = DecimalQuotient(mantissa, binary, exponent - 15);
  constexpr uint64_t kSixteenDigits = 10000000000000000ull;
  if (digits >= kSixteenDigits) {
    digits /= 10;  // floor(floor(v / 10^p) / 10) = floor(v / 10^(p + 1))
    ++exponent;
  }
  return {std::to_string(digits), exponent};
}

}  // namespace

std::string RealToText(Extended value, const std::string& separator) { return RealToText(value, separator, 15); }

std::string RealToText(Extended value, const std::string& separator, int significant) {
  if (IsNan(value)) return "NAN";
  if (IsInf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  const int kPrecision = std::clamp(significant, 1, 15);
  Digits d = TruncatedDigits(Fabs(value));
  std::string digits = d.digits.substr(0, kPrecision);
  int exponent = d.exponent;
  if (d.digits[kPrecision] >= '5') {  // away from zero
    int k = kPrecision - 1;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);

  std::string out = value < 0 ? "-" : "";
  if (exponent >= -4 && exponent < kPrecision) {
    if (exponent < 0) {
      out += "0" + separator + std::string(-exponent - 1, '0') + digits;
    } else {
      std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= intLen) {
        out += digits + std::string(intLen - digits.size(), '0');
      } else {
        out += digits.substr(0, intLen) + separator + digits.substr(intLen);
      }
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += separator + digits.substr(1);
    out += "E" + std::to_string(exponent);
  }
  return out;
}

}  // namespace glimbo::stats
