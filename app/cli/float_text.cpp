#include "app/cli/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace glimbo::cli {
namespace {

constexpr int kDigits = 9;
constexpr std::uint64_t kLow = 100000000;    // 10^8: nine digits from here
constexpr std::uint64_t kHigh = 1000000000;  // 10^9: ten digits from here

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000};

// The nine significant digits of m·2^e (m < 2^24), rounded half to even as
// printf rounds the exact binary value, and the decimal exponent of the
// first digit. Exact in 64-bit integers for 10^-4 <= value < 10^9, the
// range where "%.9g" writes plain digits; false outside it (and for a few
// values at its lower edge), which the caller leaves to the general routine.
bool NineDigits(std::uint32_t mantissa, int exponent, std::uint64_t& digits, int& decimalExponent) {
  // The top bit's position times log10(2) (as 1233/4096), rounded down: the
  // decimal exponent or one less.
  const int top = exponent + 31 - __builtin_clz(mantissa);
  int power = (top * 1233) >> 12;
  if (power < -4 || power >= kDigits) return false;
  // value·10^scale has nine or ten digits before the point; m·10^12 < 2^64.
  const int scale = kDigits - 1 - power;
  const std::uint64_t scaled = mantissa * kPowersOfTen[scale];
  std::uint64_t whole, rest = 0, halfway = 1;  // the fraction is rest / (2·halfway)
  if (exponent >= 0) {
    whole = scaled << exponent;
  } else {
    const int shift = -exponent;
    if (shift >= 64) return false;
    whole = scaled >> shift;
    rest = scaled & ((std::uint64_t{1} << shift) - 1);
    halfway = std::uint64_t{1} << (shift - 1);
  }
  bool above, tie;
  if (whole >= kHigh) {
    // Ten digits: the tenth and the binary fraction decide the rounding.
    const std::uint64_t last = whole % 10;
    whole /= 10;
    ++power;
    above = last > 5 || (last == 5 && rest != 0);
    tie = last == 5 && rest == 0;
  } else {
    above = rest > halfway;
    tie = rest == halfway && exponent < 0;
  }
  if (whole < kLow || whole >= kHigh) return false;
  if (above || (tie && (whole & 1) != 0)) ++whole;
  if (whole == kHigh) {  // 999999999.5 rounds up to the next power of ten
    whole = kLow;
    ++power;
  }
  if (power < -4 || power >= kDigits) return false;
  digits = whole;
  decimalExponent = power;
  return true;
}

// "%.9g" by the C++ library where it converts reals (libstdc++); else by
// snprintf, whose "." is the C library's own where to_chars is missing
// (musl's printf, Emscripten's, writes no locale's separator).
char* GeneralText(char* out, float value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(out, out + kFloatTextSize, value, std::chars_format::general, kDigits).ptr;
#else
  char text[kFloatTextSize + 8];
  const int length = std::snprintf(text, sizeof text, "%.*g", kDigits, static_cast<double>(value));
  const int used = length < 0 ? 0 : length < kFloatTextSize ? length : kFloatTextSize;
  std::memcpy(out, text, static_cast<std::size_t>(used));
  return out + used;
#endif
}

}  // namespace

char* WriteFloatText(char* out, float value) {
  if (value == 0.0f || !std::isfinite(value)) return GeneralText(out, value);
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint64_t digits = 0;
  int power = 0;
  // Subnormals and values outside the plain range go the general way.
  if (biased == 0 || !NineDigits((bits & 0x7FFFFF) | 0x800000, biased - 127 - 23, digits, power))
    return GeneralText(out, value);

  // Two digits at a time: the nine digits are most of the work.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // Split in halves first, so the pairs do not wait on each other.
  char text[kDigits];
  const auto value32 = static_cast<std::uint32_t>(digits);
  const std::uint32_t low8 = value32 % 100000000, high4 = low8 / 10000, low4 = low8 % 10000;
  text[0] = static_cast<char>('0' + value32 / 100000000);
  std::memcpy(text + 1, kPairs + 2 * (high4 / 100), 2);
  std::memcpy(text + 3, kPairs + 2 * (high4 % 100), 2);
  std::memcpy(text + 5, kPairs + 2 * (low4 / 100), 2);
  std::memcpy(text + 7, kPairs + 2 * (low4 % 100), 2);
  int used = kDigits;
  while (used > 1 && text[used - 1] == '0') --used;  // "%g" drops trailing zeros

  if ((bits >> 31) != 0) *out++ = '-';
  if (power < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int i = -1; i > power; --i) *out++ = '0';
    std::memcpy(out, text, used);
    return out + used;
  }
  const int whole = power + 1;
  for (int i = 0; i < whole; ++i) *out++ = i < used ? text[i] : '0';
  if (used > whole) {
    *out++ = '.';
    std::memcpy(out, text + whole, used - whole);
    out += used - whole;
  }
  return out;
}

}  // namespace glimbo::cli
