// How the software FYL2X and F2XM1 compare with the x87 unit and with a
// 113-bit reference (libquadmath), for the test and the benchmark.
#pragma once

#include <quadmath.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "stats/soft_extended.h"
#include "stats/soft_extended_math.h"
#include "tests/support/extended_differential.h"
#include "tests/support/extended_operations.h"

namespace glimbo::test {

using stats::SoftExtended;

inline __float128 Quad(SoftExtended x) {
  const unsigned __int128 bits = x.ToBinary128();
  __float128 q;
  std::memcpy(&q, &bits, 16);
  return q;
}

// |result - reference| in units of the extended real's last place at the
// reference (denormals: the smallest denormal).
inline double UlpError(SoftExtended result, __float128 reference) {
  int exponent;
  frexpq(reference, &exponent);
  const int ulpExponent = std::max(exponent - 64, -16445);
  return static_cast<double>(fabsq(Quad(result) - reference) / ldexpq(__float128(1), ulpExponent));
}

struct Tally {
  const char* name;
  uint64_t count = 0, differFromX87 = 0, notNearest = 0;
  double worstSoft = 0, worstX87 = 0;
  void Add(SoftExtended soft, SoftExtended x87, __float128 reference) {
    ++count;
    const bool differ = !(soft.Significand() == x87.Significand() && soft.SignExponent() == x87.SignExponent());
    differFromX87 += differ;
    const double softError = UlpError(soft, reference), x87Error = UlpError(x87, reference);
    notNearest += softError > 0.5;
    worstSoft = std::max(worstSoft, softError);
    worstX87 = std::max(worstX87, x87Error);
  }
  void Print() const {
    std::printf("%s: %llu arguments, %.3f %% last bits differ from the x87 unit; largest error %.6f ulp "
                "(x87 unit %.6f ulp); %llu farther than half an ulp from the 113-bit reference\n",
                name, static_cast<unsigned long long>(count), 100.0 * differFromX87 / count, worstSoft, worstX87,
                static_cast<unsigned long long>(notNearest));
  }
};

// ln 2 in 113 bits, from libquadmath.
inline const __float128 kLn2Quad = logq(__float128(2));
// ln 2 rounded to extended, FYL2X's ST(1).
inline const __float128 kLn2Extended = Quad(SoftExtended::FromBits(0x3FFE, 0xB17217F7D1CF79ACull));

// ln of generator states (64 random bits below 1, now and then far below)
// and of positive numbers anywhere.
inline std::array<Tally, 2> LnTallies(uint64_t count, uint64_t seed) {
  BitStream bits(seed);
  std::array<Tally, 2> t = {Tally{"ln of states in (0, 1)"}, Tally{"ln of positive numbers"}};
  for (uint64_t i = count; i > 0; --i) {
    const uint64_t m = bits.Next() | (uint64_t{1} << 63);
    const int below = bits.Below(8) == 0 ? static_cast<int>(bits.Below(200)) : static_cast<int>(bits.Below(3));
    const SoftExtended s = SoftExtended::FromBits(static_cast<uint16_t>(16382 - below), m);
    t[0].Add(stats::SoftLn(s), ToSoft(X87Ln(ToX87(s))), kLn2Extended * log2q(Quad(s)));
    const SoftExtended a = SoftExtended::FromBits(static_cast<uint16_t>(1 + bits.Below(0x7FFE)), m);
    t[1].Add(stats::SoftLn(a), ToSoft(X87Ln(ToX87(a))), kLn2Extended * log2q(Quad(a)));
  }
  return t;
}

// 2^f - 1 for f within 1/2 (the engine's) and for small f down to 2^-16000.
inline std::array<Tally, 2> Exp2Minus1Tallies(uint64_t count, uint64_t seed) {
  BitStream bits(seed);
  std::array<Tally, 2> t = {Tally{"2^f - 1 for f in (-1/2, 1/2)"}, Tally{"2^f - 1 for small f"}};
  for (uint64_t i = count; i > 0; --i) {
    const uint16_t sign = bits.Below(2) != 0 ? 0x8000 : 0;
    const uint64_t m = bits.Next() | (uint64_t{1} << 63);
    const SoftExtended f = SoftExtended::FromBits(sign | static_cast<uint16_t>(16382 - bits.Below(4)), m);
    t[0].Add(stats::SoftExp2Minus1(f), ToSoft(X87Exp2Minus1(ToX87(f))), expm1q(Quad(f) * kLn2Quad));
    const SoftExtended g = SoftExtended::FromBits(sign | static_cast<uint16_t>(16382 - bits.Below(16000)), m);
    t[1].Add(stats::SoftExp2Minus1(g), ToSoft(X87Exp2Minus1(ToX87(g))), expm1q(Quad(g) * kLn2Quad));
  }
  return t;
}

}  // namespace glimbo::test
