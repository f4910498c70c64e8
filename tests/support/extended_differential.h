// The software extended real against the x87 unit of this processor,
// operation by operation, for the test that runs in every x86-64 build and
// for the benchmark that runs many more operands once. Each operation is
// given operands from a fixed-seed stream of bit patterns that covers every
// class the x87 accepts, and its result's ten bytes are compared.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "stats/long_double.h"
#include "stats/soft_extended.h"

namespace glimbo::test {

using stats::SoftExtended;

inline SoftExtended ToSoft(long double x) { return stats::SoftFromLongDouble(x); }
inline long double ToX87(SoftExtended x) { return stats::LongDoubleFromSoft(x); }

inline bool SameBits(long double x87, SoftExtended soft) {
  const SoftExtended s = ToSoft(x87);
  return s.Significand() == soft.Significand() && s.SignExponent() == soft.SignExponent();
}

inline std::string Hex(SoftExtended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.SignExponent(), static_cast<unsigned long long>(x.Significand()));
  return text;
}

// splitmix64: a fixed seed gives the same operands on every run.
class BitStream {
public:
  explicit BitStream(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t Below(uint64_t n) { return Next() % n; }

private:
  uint64_t state_;
};

// A significand of one of the shapes where rounding is decided: random,
// few bits set (halfway cases of sums and products), all ones below the
// leading bit (next to a power of two), or the power itself.
inline uint64_t Significand(BitStream& bits) {
  const uint64_t lead = uint64_t{1} << 63;
  switch (bits.Below(8)) {
    case 0:
      return lead;
    case 1:
      return ~uint64_t{0} - bits.Below(4);
    case 2:
      return lead + bits.Below(4);
    case 3:
      return lead | (bits.Next() & 0xFFFF000000000000ull);
    case 4:
      return lead | (bits.Next() >> 40) << bits.Below(40);
    default:
      return lead | bits.Next();
  }
}

// An operand of a random class the x87 accepts, the exponent either
// anywhere or within a few of `near` (so that sums cancel and round, and
// products land next to the denormal and infinite edges).
inline SoftExtended Operand(BitStream& bits, int near) {
  const uint16_t sign = bits.Below(2) != 0 ? 0x8000 : 0;
  const uint64_t k = bits.Below(64);
  if (k < 2) return SoftExtended::FromBits(sign, 0);                                          // zero
  if (k < 5) return SoftExtended::FromBits(sign, Significand(bits) >> (1 + bits.Below(63)));  // denormal
  if (k < 6) return SoftExtended::FromBits(sign, Significand(bits));                          // pseudo-denormal
  if (k < 8) return SoftExtended::FromBits(sign | 0x7FFF, uint64_t{1} << 63);                 // infinity
  if (k < 10) {                                                                               // NaN, either kind
    uint64_t m = (uint64_t{1} << 63) | (bits.Next() >> (1 + bits.Below(63)));
    if ((m << 1) == 0) m |= 1;
    return SoftExtended::FromBits(sign | 0x7FFF, m);
  }
  if (k < 12) return SoftExtended(static_cast<int64_t>(bits.Next()) >> bits.Below(64));  // an integer
  int exponent;
  if (k < 40 && near >= 0) {
    exponent = near + static_cast<int>(bits.Below(140)) - 70;
  } else if (k < 48) {
    exponent = bits.Below(2) != 0 ? 1 + static_cast<int>(bits.Below(70)) : 0x7FFE - static_cast<int>(bits.Below(70));
  } else if (k < 56) {
    exponent = 16383 + static_cast<int>(bits.Below(200)) - 100;
  } else {
    exponent = 1 + static_cast<int>(bits.Below(0x7FFE));
  }
  if (exponent < 1) exponent = 1;
  if (exponent > 0x7FFE) exponent = 0x7FFE;
  return SoftExtended::FromBits(static_cast<uint16_t>(sign | exponent), Significand(bits));
}

inline int BiasedExponent(SoftExtended x) { return x.SignExponent() & 0x7FFF; }

// The first few disagreements, and how many there were.
struct Differences {
  uint64_t count = 0;
  std::vector<std::string> first;
  void Note(const std::string& what) {
    if (count++ < 5) first.push_back(what);
  }
};

}  // namespace glimbo::test
