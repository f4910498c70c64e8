// Each operation the engine asks of its extended reals, once on the x87 unit
// and once in software, for the differential test and benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "stats/soft_extended.h"
#include "tests/support/extended_differential.h"

namespace glimbo::test {

// FRNDINT rounds by the mode in the x87 control word. Under the default, to nearest with ties to
// even, 2.5 gives 2 and 3.5 gives 4.
inline long double X87RoundToInteger(long double x) {
  long double r;
  __asm__("frndint" : "=t"(r) : "0"(x));
  return r;
}

inline long double X87Scale(long double x, long double power) {
  long double r;
  // FSCALE adds the integer part of ST(1) to the exponent of ST(0) and pops nothing, so `power`
  // can be a plain input with no clobber.
  __asm__("fscale" : "=t"(r) : "0"(x), "u"(power));
  return r;
}

// FYL2X with ST(1) = ln 2 (FLDLN2), and F2XM1: the engine's logarithm and
// power of two on this processor.
inline long double X87Ln(long double x) {
  long double r;
  // FLDLN2 pushes its constant above x, so FXCH must bring x back to the top, where FYL2X takes
  // its logarithm. FYL2X then pops once, which leaves the stack as deep as before.
  __asm__("fldln2\n\tfxch\n\tfyl2x" : "=t"(r) : "0"(x));
  return r;
}

// F2XM1 is defined only for f from -1 to 1, so a caller must split off the whole part of a larger
// power first.
inline long double X87Exp2Minus1(long double f) {
  long double r;
  __asm__("f2xm1" : "=t"(r) : "0"(f));
  return r;
}

inline int64_t X87ToInt64(long double x) {
  int64_t r;
  // FISTTP truncates whatever the rounding mode and pops its operand, hence the "st" clobber:
  // without it the compiler would still count x as on the stack. With the invalid exception
  // masked, NaN or a value out of range stores the lowest int64_t.
  __asm__("fisttpll %0" : "=m"(r) : "t"(x) : "st");
  return r;
}

inline int32_t X87ToInt32(long double x) {
  int32_t r;
  __asm__("fisttpl %0" : "=m"(r) : "t"(x) : "st");
  return r;
}

// Results as 128-bit patterns, so that one comparison serves every type.
struct Result {
  uint64_t low = 0, high = 0;
  // Comparing patterns rather than values keeps 0 apart from -0 and lets a NaN equal itself.
  bool operator==(const Result&) const = default;
};
inline Result Bits(SoftExtended x) { return {x.Significand(), x.SignExponent()}; }
inline Result Bits(long double x) { return Bits(ToSoft(x)); }
inline Result Bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, 8);
  return {b, 0};
}
inline Result Bits(float x) {
  uint32_t b;
  std::memcpy(&b, &x, 4);
  return {b, 0};
}
inline Result Bits(int64_t x) { return {static_cast<uint64_t>(x), 0}; }

template <typename T>
inline Result Comparisons(T a, T b) {
  // One bit for each operator: a < b gives 2 + 4 + 8 = 14, equal operands 1 + 8 + 32 = 41, and a
  // NaN on either side only the bit of !=, 2.
  return {static_cast<uint64_t>((a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 | (a >= b) << 5),
          0};
}

// Maps the operand's first eight bytes to -40000 .. 40000: m = 0 gives -40000, m = 80000 gives
// 40000. Both operand types must hold the same bytes there, or the two sides would scale by
// different powers.
template <typename T>
inline int64_t ScalePower(T b) {
  uint64_t m;
  std::memcpy(&m, &b, 8);
  return static_cast<int64_t>(m % 80001) - 40000;
}

struct BinaryOperation {
  const char* name;
  Result (*x87)(long double, long double);
  Result (*soft)(SoftExtended, SoftExtended);
};

struct UnaryOperation {
  const char* name;
  Result (*x87)(long double);
  Result (*soft)(SoftExtended);
};

inline constexpr BinaryOperation kBinaryOperations[] = {
    {"add", [](long double a, long double b) { return Bits(a + b); },
     [](SoftExtended a, SoftExtended b) { return Bits(a + b); }},
    {"subtract", [](long double a, long double b) { return Bits(a - b); },
     [](SoftExtended a, SoftExtended b) { return Bits(a - b); }},
    {"multiply", [](long double a, long double b) { return Bits(a * b); },
     [](SoftExtended a, SoftExtended b) { return Bits(a * b); }},
    {"divide", [](long double a, long double b) { return Bits(a / b); },
     [](SoftExtended a, SoftExtended b) { return Bits(a / b); }},
    {"compare", [](long double a, long double b) { return Comparisons(a, b); },
     [](SoftExtended a, SoftExtended b) { return Comparisons(a, b); }},
    // By a whole power taken from the second operand's bits, over the
    // exponent range and beyond.
    {"scale", [](long double a, long double b) { return Bits(X87Scale(a, static_cast<long double>(ScalePower(b)))); },
     [](SoftExtended a, SoftExtended b) { return Bits(stats::SoftScale(a, ScalePower(b))); }},
};

// The int32_t results are widened with their sign to int64_t, so they share its Bits overload and
// -1 becomes 64 one bits on both sides.
inline constexpr UnaryOperation kUnaryOperations[] = {
    {"sqrt", [](long double a) { return Bits(std::sqrt(a)); }, [](SoftExtended a) { return Bits(stats::SoftSqrt(a)); }},
    {"trunc", [](long double a) { return Bits(std::trunc(a)); },
     [](SoftExtended a) { return Bits(stats::SoftTrunc(a)); }},
    {"fraction", [](long double a) { return Bits(a - std::trunc(a)); },
     [](SoftExtended a) { return Bits(stats::SoftFraction(a)); }},
    {"round", [](long double a) { return Bits(X87RoundToInteger(a)); },
     [](SoftExtended a) { return Bits(stats::SoftRoundToInteger(a)); }},
    {"negate", [](long double a) { return Bits(-a); }, [](SoftExtended a) { return Bits(-a); }},
    {"to_double", [](long double a) { return Bits(static_cast<double>(a)); },
     [](SoftExtended a) { return Bits(static_cast<double>(a)); }},
    {"to_float", [](long double a) { return Bits(static_cast<float>(a)); },
     [](SoftExtended a) { return Bits(static_cast<float>(a)); }},
    {"to_int64", [](long double a) { return Bits(X87ToInt64(a)); },
     [](SoftExtended a) { return Bits(static_cast<int64_t>(a)); }},
    {"to_int32", [](long double a) { return Bits(int64_t{X87ToInt32(a)}); },
     [](SoftExtended a) { return Bits(int64_t{static_cast<int32_t>(a)}); }},
};

// The random operands' disagreements, from a seed of the operation's own.
inline Differences RandomDifferences(const BinaryOperation& op, uint64_t count) {
  BitStream bits(0x5EED0000u + std::strlen(op.name));
  Differences differences;
  for (uint64_t i = count; i > 0; --i) {
    const SoftExtended a = Operand(bits, -1);
    // Drawn after `a`, because it is given the exponent of `a`.
    const SoftExtended b = Operand(bits, BiasedExponent(a));
    // Both sides start from the same soft operands, converted for the x87 call. A mismatch is
    // noted with the operands in hex, enough to repeat that one case.
    if (!(op.x87(ToX87(a), ToX87(b)) == op.soft(a, b))) differences.Note(Hex(a) + " " + op.name + " " + Hex(b));
  }
  return differences;
}

inline Differences RandomDifferences(const UnaryOperation& op, uint64_t count) {
  BitStream bits(0xFACE0000u + std::strlen(op.name));
  Differences differences;
  // Exponents are biased by 16383, so 16383 + 63 = 16446 gives magnitudes from 2^63 up to 2^64,
  // past the int64_t range.
  for (uint64_t i = count; i > 0; --i) {
    // Half of them near 2^0 .. 2^64, where the integers and roundings live.
    const SoftExtended a = Operand(bits, bits.Below(2) != 0 ? 16383 + static_cast<int>(bits.Below(64)) : -1);
    // The name comes first here, so it needs the std::string: two C strings cannot be joined with
    // +.
    if (!(op.x87(ToX87(a)) == op.soft(a))) differences.Note(std::string(op.name) + " " + Hex(a));
  }
  return differences;
}

}  // namespace glimbo::test
