// The three number-text conversions every panel field goes through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "stats/errors.h"
#include "stats/number_text.h"
#include "tests/support/extended_literal.h"

namespace glimbo::stats {
namespace {

// Checks the conversions between text and numbers, and the wording of an error box, mostly by
// looping over tables of inputs with their exact expected outputs or messages. For RealToText a
// sweep over thousands of values adds a second opinion: ExactRounding derives the 15 digits from
// snprintf's full expansion, ReadBack takes the formatted text apart, and both deliver a Decimal
// so that plain and exponent forms compare alike. The tests share no state and can run in any
// order.
struct RealCase {
  const char* text;
  Extended expected;
};

TEST(TextToReal, AcceptsTheGrammarAndRoundsToNearest) {
  // Digits may be missing on one side of the separator or on both, so a lone "," is zero. The last
  // entry lies at the top of the finite range and must not be taken for an overflow.
  const RealCase cases[] = {
      {"0,2323", ExtendedLiteral(0.2323L)},  {"4345", 4345.0},     {"  1,5  ", 1.5},  {"-,5", -0.5},
      {",", 0.0},          {"1,", 1.0},          {"+7", 7.0},       {"1e3", 1000.0},
      {"1E+3", 1000.0},    {"2,5e-1", 0.25},     {",5E1", 5.0},     {"0,1", ExtendedLiteral(0.1L)},
      {"1000,9", ExtendedLiteral(1000.9L)},  {"-0", -0.0},         {"1e-5000", 0.0},  // underflow is not range
      {"1,18973149535723176502e+4932", ExtendedLiteral(1.18973149535723176502e+4932L)},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.text);
    Extended value = TextToReal(c.text, ",");
    EXPECT_EQ(value, c.expected);
  }
  // -0.0 == 0.0 holds, so the comparison in the loop cannot see a lost sign.
  EXPECT_TRUE(SignBit(TextToReal("-0", ",")));
}

TEST(TextToReal, UsesTheGivenSeparatorOnly) {
  EXPECT_EQ(TextToReal("0.2323", "."), ExtendedLiteral(0.2323L));
  EXPECT_THROW(TextToReal("0,2323", "."), GlimboError);
  EXPECT_THROW(TextToReal("0.2323", ","), GlimboError);
  EXPECT_EQ(TextToReal("3٫5", "٫"), 3.5);  // a multi-byte separator
}

TEST(TextToReal, RejectsEverythingElseWithItsMessage) {
  // Spaces are accepted around a number but not inside it, and tabs or newlines nowhere. "1e4933"
  // lies just above the largest finite value, near 1.19e4932: overflow is an error, whereas
  // underflow gives zero.
  const char* rejected[] = {"",     " ",     "-",     "+",    "1 000", "INF",   "nan",  "1e",
                            "1e+",  "e3",    "E",     "1,5,", "0x10",  "1e5000", "1,5x", "--1",
                            "1e3 4", "\t1",   "1\n",   "+-1",  "1e4933", "- 1"};
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    try {
      TextToReal(text, ",");
      // Reached only when nothing was thrown; it records the failure and lets the loop go on to
      // the next text.
      ADD_FAILURE() << "accepted";
    } catch (const GlimboError& e) {
      // The message quotes the input untrimmed, so " " keeps its space between the quotes.
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

TEST(TextToInteger, AcceptsDecimalAndHexadecimal) {
  // Hexadecimal fills all 32 bits and wraps into the sign, so $FFFFFFFF is -1, while decimal must
  // fit the signed range. The limit is on the value, not on the digit count: $000000001 has nine
  // digits and is still 1.
  const std::pair<const char*, int32_t> cases[] = {
      {"2", 2},           {"  30", 30},       {"+5", 5},
      {"007", 7},         {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483647", 2147483647},             {"$FFFFFFFF", -1},
      {"0x10", 16},       {"x1F", 31},        {"X1f", 31},
      {"0X7fffffff", 2147483647},             {"$80000000", std::numeric_limits<int32_t>::min()},
      {"-$1", -1},        {"0", 0},           {"$000000001", 1},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TextToInteger(text), expected);
  }
}

TEST(TextToInteger, RejectsEverythingElseWithItsMessage) {
  // Leading spaces pass but a trailing one does not, unlike in TextToReal. A sign has to precede
  // the hexadecimal prefix: "-$1" is accepted, "x-1" is not.
  const char* rejected[] = {"",   " ",  "2 ", "2,5",        "2147483648", "-2147483649",
                            "$",  "0x", "-",  "$100000000", "1e3",        "$G",
                            "x-1", "1.0", "99999999999999999999999"};
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    try {
      TextToInteger(text);
      ADD_FAILURE() << "accepted";
    } catch (const GlimboError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST(RealToText, WritesFifteenDigitsPlainOrWithExponent) {
  // Plain form runs from 0,0001 to below 1E15, and the choice is made after rounding:
  // 999999999999999.5 carries to 1E15. 12345678901234549 has 16th digit 4 and 17th digit 9;
  // rounding first to 16 digits and then to 15 would wrongly end in 46.
  const std::pair<Extended, const char*> cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {ExtendedLiteral(1e-5L), "1E-5"},
      {1.5e20, "1,5E20"},
      {1e15, "1E15"},
      {-1e15, "-1E15"},
      {ExtendedLiteral(0.0001L), "0,0001"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.5, "1E15"},
      {ExtendedLiteral(0.1L), "0,1"},
      {Extended(1) / 3, "0,333333333333333"},
      {Extended(2) / 3, "0,666666666666667"},
      {static_cast<Extended>(0.9f), "0,899999976158142"},
      {Extended(-4294967296.0) / 29, "-148102320,551724"},
      {-2147483648.0, "-2147483648"},
      {1234567890123455.0, "1,23456789012346E15"},   // 16th digit 5: away from zero
      {-1234567890123455.0, "-1,23456789012346E15"},
      {1234567890123454.0, "1,23456789012345E15"},
      {ExtendedLiteral(12345678901234549.0L), "1,23456789012345E16"},  // only the 16th digit decides
      {ExtendedLiteral(9999999999999995.0L), "1E16"},                  // the carry adds a digit
      {ExtendedLiteral(0.00009999999999999999L), "0,0001"},
      {std::numeric_limits<Extended>::denorm_min(), "3,64519953188247E-4951"},
      {std::numeric_limits<Extended>::max(), "1,18973149535723E4932"},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(RealToText(value, ","), expected);
  }
}

// A figure's captions: fewer digits, rounded half away from zero, and the
// exponent form from 10^digits on.
TEST(RealToText, WritesFewerDigitsForCaptions) {
  // 1234.5 tells half away from zero (1235) from half to even (1234). Leading zeros do not count
  // as digits, so 0.00435227... keeps 4352.
  const struct {
    Extended value;
    int digits;
    const char* expected;
  } cases[] = {
      {ExtendedLiteral(0.843132358951889L), 4, "0,8431"},
      {ExtendedLiteral(0.00435227799298921L), 4, "0,004352"},
      {ExtendedLiteral(0.99996L), 4, "1"},        // the carry adds a digit
      {ExtendedLiteral(-2.34565L), 4, "-2,346"},  // the 5th digit, 6, rounds away
      {1234.5, 4, "1235"},
      {ExtendedLiteral(12345.6L), 4, "1,235E4"},
      {ExtendedLiteral(0.000025L), 4, "2,5E-5"},
      {29.0, 4, "29"},
      {Extended(1) / 3, 1, "0,3"},
      {Extended(1) / 3, 15, "0,333333333333333"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(RealToText(c.value, ",", c.digits), c.expected);
  }
}

TEST(RealToText, WritesInfinitiesAndUndefinedValues) {
  const Extended inf = std::numeric_limits<Extended>::infinity();
  EXPECT_EQ(RealToText(inf, ","), "INF");
  EXPECT_EQ(RealToText(-inf, ","), "-INF");
  EXPECT_EQ(RealToText(std::numeric_limits<Extended>::quiet_NaN(), ","), "NAN");
  EXPECT_EQ(RealToText(-std::numeric_limits<Extended>::quiet_NaN(), ","), "NAN");
}

TEST(RealToText, UsesTheGivenSeparatorAndReadsBack) {
  EXPECT_EQ(RealToText(0.25, "."), "0.25");
  for (Extended v : {ExtendedLiteral(0.510960466470579L), ExtendedLiteral(2.45198L), ExtendedLiteral(-7.125e-3L),
                     ExtendedLiteral(6.02e23L)}) {
    std::string text = RealToText(v, ",");
    // Dividing makes the error relative, so one tolerance suits both 6.02e23 and -7.125e-3.
    // Rounding to fifteen digits may cost up to about 5e-15.
    EXPECT_NEAR(static_cast<double>(TextToReal(text, ",") / v), 1.0, 1e-14) << text;
  }
}

// The 15-digit rounding of a value's exact decimal expansion, which glibc
// prints in full when asked for enough digits: significant digits without
// trailing zeros, and the decimal exponent of the first one.
struct Decimal {
  std::string digits;
  int exponent;
  // Comparing the digits as strings works only because both producers strip trailing zeros; "15"
  // and "150" would otherwise differ.
  bool operator==(const Decimal&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Decimal's namespace.
void PrintTo(const Decimal& d, std::ostream* os) { *os << d.digits << "e" << d.exponent; }

// Needs a finite value above zero, since the first character printed is taken as the first digit.
// For 1234567890123455 the 16th digit is 5, giving 123456789012346 with exponent 15.
Decimal ExactRounding(Extended magnitude) {
  int binary;
  Frexp(magnitude, &binary);
  // Enough digits for the whole expansion of a 64-bit mantissa times 2^(binary - 64).
  const int e = binary - 64;
  // A factor 2^-n adds about 0.7n significant digits, 2^n about 0.301n; the 30 covers the
  // mantissa's own 20. With too few, snprintf would round first and its carry could reach the 16th
  // digit.
  const int precision = 30 + (e < 0 ? (-e * 7) / 10 : (e * 31) / 100);
  std::string buffer(precision + 40, '\0');
  buffer.resize(std::snprintf(buffer.data(), buffer.size(), "%.*Le", precision, AsLongDouble(magnitude)));
  const std::size_t ePos = buffer.find('e');
  // Index 1 holds the decimal point, so indexes 0 and 2 to 15 give fifteen digits and index 16 the
  // deciding one.
  std::string digits = buffer.substr(0, 1) + buffer.substr(2, 14);
  int exponent = std::stoi(buffer.substr(ePos + 1));
  if (buffer[16] >= '5') {
    int k = 14;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {
      // All fifteen digits were nines and are now zeros: 9999999999999995 becomes 1 with exponent
      // 16 instead of 15.
      digits = "1" + digits.substr(0, 14);
      ++exponent;
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  return {digits, exponent};
}

// The same from a text: "-1,5E20", "0,0001", "4345".
Decimal ReadBack(const std::string& text) {
  // The sign is dropped here; the sweep checks negative values separately.
  std::string mantissa = text.substr(text[0] == '-' ? 1 : 0);
  int exponent = 0;
  if (const std::size_t ePos = mantissa.find('E'); ePos != std::string::npos) {
    exponent = std::stoi(mantissa.substr(ePos + 1));
    mantissa.resize(ePos);
  }
  const std::size_t separator = mantissa.find(',');
  const int wholeDigits = static_cast<int>(separator == std::string::npos ? mantissa.size() : separator);
  if (separator != std::string::npos) mantissa.erase(separator, 1);
  // Requires a nonzero digit; for "0" the search finds nothing and substr would throw.
  const std::size_t first = mantissa.find_first_not_of('0');
  std::string digits = mantissa.substr(first);
  digits.erase(digits.find_last_not_of('0') + 1);
  // "0,0001" has one whole digit and four leading zeros: 0 + 1 - 1 - 4 = -4. "4345" gives 0 + 4 -
  // 1 - 0 = 3.
  return {digits, exponent + wholeDigits - 1 - static_cast<int>(first)};
}

TEST(RealToText, AgreesWithTheExactExpansionAcrossTheWholeRange) {
  std::vector<Extended> values;
  // Short exact values, whose expansion ends early, and ties of the 16th digit.
  for (int k = 1; k <= 5000; ++k) values.push_back(k);
  for (int k = 1; k <= 2000; ++k) values.push_back(k / 1024.0);
  for (Extended v : {Extended(0.5), Extended(2.0), Extended(4345.0), Extended(0.25), Extended(1234567890123455.0),
                     ExtendedLiteral(1234567890123.455L), ExtendedLiteral(9999999999999995.0L),
                     ExtendedLiteral(0.2323L), Extended(1e15), ExtendedLiteral(1e-4L)})
    for (Extended w : {v, NextAfter(v, 0.0), NextAfter(v, HUGE_VAL)}) values.push_back(w);
  // Every 37th power of two, the subnormals included, and the powers of ten's neighbours.
  for (int e = -16445; e <= 16383; e += 37) values.push_back(Ldexp(1, e));
  for (int e = -4950; e <= 4932; e += 13) {
    // An inexact power here would only shift the sample, because both sides of the comparison
    // start from the same value.
    const Extended p = TextToReal("1e" + std::to_string(e), ".");
    values.push_back(NextAfter(p, 0.0));
    values.push_back(p);
    values.push_back(NextAfter(p, HUGE_VAL));
  }
  values.push_back(std::numeric_limits<Extended>::max());
  values.push_back(std::numeric_limits<Extended>::denorm_min());
  values.push_back(std::numeric_limits<Extended>::min());
  // Random mantissas at random exponents.
  std::mt19937_64 random(23);
  for (int k = 0; k < 3000; ++k) {
    // The forced top bit makes the mantissa a full 64 bits wide; the 63 subtracted below offsets
    // its size as an integer.
    const uint64_t mantissa = random() | (1ull << 63);
    const int exponent = static_cast<int>(random() % 32830) - 16445 - 63;
    values.push_back(Ldexp(static_cast<Extended>(mantissa), exponent));
  }
  for (Extended v : values) {
    // Zero and infinity would break both helpers, so the test stops here before calling them.
    ASSERT_TRUE(IsFinite(v) && v > 0);
    const std::string text = RealToText(v, ",");
    ASSERT_EQ(ReadBack(text), ExactRounding(v)) << text;
    ASSERT_EQ(RealToText(-v, ","), "-" + text);
  }
}

TEST(ErrorBoxText, AddsAFullStopAfterCharactersThatSortAfterIt) {
  EXPECT_EQ(ErrorBoxText("'x' is not a valid integer value"), "'x' is not a valid integer value.");
  EXPECT_EQ(ErrorBoxText("Range check error"), "Range check error.");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
  EXPECT_EQ(ErrorBoxText("Why?!"), "Why?!");  // '!' sorts before '.'
  EXPECT_EQ(ErrorBoxText("Why?"), "Why?.");
  EXPECT_EQ(ErrorBoxText("ends with -"), "ends with -");
  EXPECT_EQ(ErrorBoxText("ends with '"), "ends with '");
  // The last byte of this UTF-8 text is above 0x7F and must count as greater than '.', which a
  // comparison of signed chars would get wrong.
  EXPECT_EQ(ErrorBoxText("Ошибка"), "Ошибка.");
  EXPECT_EQ(ErrorBoxText(""), "");
}

}  // namespace
}  // namespace glimbo::stats
