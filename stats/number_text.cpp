#include "number_text.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string_view>

#include "errors.h"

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
long double ParseCLocale(const std::string& canonical) {
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtold_l(canonical.c_str(), nullptr, cLocale);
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

long double TextToReal(const std::string& text, const std::string& separator) {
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

  long double value = ParseCLocale(canonical);
  if (std::isinf(value)) RejectReal(text);  // beyond the extended range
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

// The leading significant digits of |value|, truncated (not rounded), and the
// decimal exponent of the first one: |value| = 0.d1d2d3... * 10^(exponent+1).
struct Digits {
  std::string digits;
  int exponent;
};

Digits TruncatedDigits(long double magnitude, int count) {
  // Print more digits than needed. Rounding at the last printed digit can
  // carry into the digits we keep only through a run of nines, which then
  // reads as a run of zeros; in that case print the exact expansion (an
  // extended real has at most about 11500 significant digits).
  for (int precision : {40, 17000}) {
    std::string buffer(precision + 32, '\0');
    int n = std::snprintf(buffer.data(), buffer.size(), "%.*Le", precision - 1, magnitude);
    buffer.resize(n);
    std::string digits;
    std::size_t ePos = buffer.find('e');
    for (std::size_t k = 0; k < ePos; ++k)
      if (IsDigit(buffer[k])) digits += buffer[k];
    int exponent = std::atoi(buffer.c_str() + ePos + 1);
    bool carryCouldReach = digits.find_first_not_of('0', count) == std::string::npos;
    if (!carryCouldReach || precision > 40) return {digits.substr(0, count), exponent};
  }
  return {};  // not reached
}

}  // namespace

std::string RealToText(long double value, const std::string& separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  constexpr int kPrecision = 15;
  Digits d = TruncatedDigits(std::fabs(value), kPrecision + 1);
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
  if (exponent >= -4 && exponent < 15) {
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
