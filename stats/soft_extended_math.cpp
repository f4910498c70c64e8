// Both functions work in IEEE binary128 (113 bits, every operation rounded
// to nearest by the compiler's software arithmetic, the same on every
// processor), then round once to the 64 bits of the extended real.
//
// Error bound, relative, before that last rounding (u = 2^-113, one
// binary128 rounding):
//   ln: x = m 2^E with m in [sqrt(1/2), sqrt(2)); s = (m - 1) / (m + 1) is
//     one rounding (m - 1 and m + 1 are exact: m has 64 bits, both results
//     fewer than 113), z = s^2 three; the series 1 + z/3 + z^2/5 + ... to
//     z^24/49 leaves less than z^25/51 < 2^-128 (z < 0.0295), and Horner's
//     rule on terms that sum to within [1, 1.01] adds at most 26 u * 1.01
//     beyond its coefficients' own roundings (u each, weighed by their
//     tiny terms); ln m = 2 s P: 2 u more. So ln m is within 32 u. The
//     result kLn2 E + (kLn2 / ln 2) ln m: kLn2 E is exact (79 bits), the
//     ratio within 3 u (ln 2 by its own series, below), the product one u,
//     the sum one u; where E != 0, |ln m| <= |kLn2 E| / 2, so the error of
//     the second part counts at most once more against the sum. In all
//     below 80 u < 2^-106.6.
//   2^f - 1: t = f ln 2 (f exact; 3 u), for |t| >= 2^-30 the series of
//     e^(t/256) - 1 to the 13th power (remainder below 2^-120 relative,
//     Horner 16 u) and eight doublings e (e + 2), each adding at most 3 u
//     and no growth beyond a factor (1 + |e| / (e + 2)) <= 1.2 on the error
//     carried: below (19 * 1.2^8 + 24) u < 2^-106; for |t| < 2^-30 the series
//     t + t^2/2 + t^3/6 + t^4/24 directly, within 6 u.
// A result within 2^-106 of the exact value, rounded to 64 bits, is the
// correctly rounded one unless the exact value lies within 2^-106 relative
// of a point halfway between two extended reals (2^-42 ulp); there the
// error is still below 0.5 + 2^-41 ulp.
#include "stats/soft_extended_math.h"

#include <cstring>

namespace glimbo::stats {
namespace {

#if __LDBL_MANT_DIG__ == 113
using Wide = long double;
#else
using Wide = __float128;
#endif
using U128 = unsigned __int128;

Wide ToWide(SoftExtended x) {
  const U128 bits = x.ToBinary128();
  Wide w;
  std::memcpy(&w, &bits, sizeof w);
  return w;
}

U128 BitsOf(Wide w) {
  U128 bits;
  std::memcpy(&bits, &w, sizeof bits);
  return bits;
}

SoftExtended FromWide(Wide w) { return SoftExtended::FromBinary128(BitsOf(w)); }

constexpr int kLnTerms = 25;   // 1/1, 1/3, ..., 1/49
constexpr int kExpTerms = 13;  // 1/1!, ..., 1/13!
constexpr int kExpHalvings = 8;

struct Tables {
  Wide oddReciprocal[kLnTerms];
  Wide factorialReciprocal[kExpTerms + 1];
  Wide ln2;
  Wide lnRatio;  // kLn2 / ln 2

  Tables() {
    for (int k = 0; k < kLnTerms; ++k) oddReciprocal[k] = Wide(1) / Wide(2 * k + 1);
    factorialReciprocal[0] = 1;
    for (int k = 1; k <= kExpTerms; ++k) factorialReciprocal[k] = factorialReciprocal[k - 1] / Wide(k);
    // ln 2 = 2 atanh(1/3) = 2 sum 1 / ((2k + 1) 3^(2k+1)); 60 terms leave
    // below 9^-60 < 2^-190; the sum of small terms from the smallest up.
    Wide sum = 0;
    for (int k = 60; k >= 0; --k) {
      Wide power = 1;
      for (int i = 0; i < 2 * k + 1; ++i) power = power * Wide(3);
      sum = sum + Wide(1) / (Wide(2 * k + 1) * power);
    }
    ln2 = 2 * sum;
    lnRatio = ToWide(SoftExtended::FromBits(0x3FFE, 0xB17217F7D1CF79ACull)) / ln2;
  }
};

const Tables& Constants() {
  static const Tables tables;
  return tables;
}

// The real indefinite.
constexpr SoftExtended kIndefinite = SoftExtended::FromBits(0xFFFF, 0xC000000000000000ull);

// Cases of FYL2X that are not a positive finite number other than 1;
// false otherwise.
bool LnSpecial(SoftExtended x, SoftExtended& result) {
  const int biased = x.SignExponent() & 0x7FFF;
  const uint64_t m = x.Significand();
  if (SoftIsNan(x)) {
    result = (m & SoftExtended::kLeadingBit) != 0
                 ? SoftExtended::FromBits(x.SignExponent(), m | SoftExtended::kQuietBit)
                 : kIndefinite;
    return true;
  }
  if ((biased != 0 && (m & SoftExtended::kLeadingBit) == 0)) {  // unnormals, pseudo-infinities
    result = kIndefinite;
    return true;
  }
  if (m == 0) {  // +-0: y log2(0) = -inf
    result = SoftExtended::FromBits(0xFFFF, SoftExtended::kLeadingBit);
    return true;
  }
  if (SoftSignBit(x)) {
    result = kIndefinite;
    return true;
  }
  if (biased == 0x7FFF) {
    result = x;
    return true;
  }
  if (biased == SoftExtended::kBias && m == SoftExtended::kLeadingBit) {
    result = SoftExtended();
    return true;
  }
  return false;
}

Wide LnOfPositive(SoftExtended x) {
  const Tables& c = Constants();
  int biased = x.SignExponent() & 0x7FFF;
  uint64_t m = x.Significand();
  if (biased == 0) {  // denormal (or pseudo-denormal): normalise
    const int lead = std::countl_zero(m);
    m <<= lead;
    biased = 1 - lead;
  }
  int e = biased - SoftExtended::kBias;
  // m / 2^63 in [1, 2): above sqrt(2) take half of it.
  constexpr uint64_t kSqrt2 = 0xB504F333F9DE6484ull;
  int mantissaExponent = 0x3FFF;
  if (m > kSqrt2) {
    mantissaExponent = 0x3FFE;
    ++e;
  }
  const Wide w = ToWide(SoftExtended::FromBits(static_cast<uint16_t>(mantissaExponent), m));
  const Wide s = (w - 1) / (w + 1);
  const Wide z = s * s;
  Wide p = c.oddReciprocal[kLnTerms - 1];
  for (int k = kLnTerms - 2; k >= 0; --k) p = p * z + c.oddReciprocal[k];
  const Wide lnM = 2 * s * p;
  const Wide whole = ToWide(SoftExtended::FromBits(0x3FFE, 0xB17217F7D1CF79ACull)) * Wide(e);
  return whole + c.lnRatio * lnM;
}

Wide Exp2Minus1(SoftExtended f) {
  const Tables& c = Constants();
  const Wide t = ToWide(f) * c.ln2;
  const Wide magnitude = t < 0 ? -t : t;
  if (magnitude < Wide(0x1p-30)) {
    const Wide t2 = t * t;
    return t + t2 * c.factorialReciprocal[2] + t2 * t * c.factorialReciprocal[3] + t2 * t2 * c.factorialReciprocal[4];
  }
  const Wide r = t * Wide(1.0 / (1 << kExpHalvings));
  Wide p = c.factorialReciprocal[kExpTerms];
  for (int k = kExpTerms - 1; k >= 1; --k) p = p * r + c.factorialReciprocal[k];
  Wide e = p * r;
  for (int i = 0; i < kExpHalvings; ++i) e = e * (e + 2);
  return e;
}

}  // namespace

unsigned __int128 SoftLnWide(SoftExtended x) {
  SoftExtended special;
  if (LnSpecial(x, special)) return special.ToBinary128();
  return BitsOf(LnOfPositive(x));
}

SoftExtended SoftLn(SoftExtended x) {
  SoftExtended special;
  if (LnSpecial(x, special)) return special;
  return FromWide(LnOfPositive(x));
}

unsigned __int128 SoftExp2Minus1Wide(SoftExtended f) {
  if (SoftIsNan(f) || (f.SignExponent() & 0x7FFF) == 0x7FFF) return SoftExp2Minus1(f).ToBinary128();
  if (f.Significand() == 0) return f.ToBinary128();
  return BitsOf(Exp2Minus1(f));
}

SoftExtended SoftExp2Minus1(SoftExtended f) {
  if (SoftIsNan(f)) return f + f;  // made quiet, as every operation does
  if (SoftIsInf(f)) return SoftSignBit(f) ? SoftExtended(-1.0) : f;
  if (f.Significand() == 0) return f;  // +-0
  return FromWide(Exp2Minus1(f));
}

SoftExtended SoftScaleBy(SoftExtended a, SoftExtended b) {
  if (SoftIsNan(a) || SoftIsNan(b)) return a + b;
  if (SoftIsInf(b)) {
    const bool zero = a.Significand() == 0 && (a.SignExponent() & 0x7FFF) == 0;
    if (!SoftSignBit(b)) return zero ? kIndefinite : a * b;
    return SoftIsInf(a) ? kIndefinite : a * 0.0;
  }
  const SoftExtended whole = SoftTrunc(b);
  constexpr int64_t kFar = int64_t{1} << 20;
  const int64_t power = whole > SoftExtended(kFar)    ? kFar
                        : whole < SoftExtended(-kFar) ? -kFar
                                                      : static_cast<int64_t>(whole);
  return SoftScale(a, power);
}

}  // namespace glimbo::stats
