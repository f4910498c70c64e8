#include "stats/quad_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace glimbo::stats {
namespace {

using U128 = unsigned __int128;

// A decimal number as 0.digits * 10^point, digits without leading or
// trailing zeros (none at all for zero).
struct Decimal {
  std::string digits;
  long point = 0;
  bool operator==(const Decimal&) const = default;
};

// The text's own decimal, its sign left out.
Decimal DecimalOfText(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::string digits;
  long point = 0;
  bool seenPoint = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      seenPoint = true;
    } else {
      digits += text[i];
      if (!seenPoint) ++point;
    }
  }
  long exponent = 0;
  if (i < text.size()) {
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Beyond 10^7 the number is zero or infinite, never halfway.
    for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 10000000L);
    if (negative) exponent = -exponent;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {};
  const std::size_t last = digits.find_last_not_of('0');
  return {digits.substr(first, last - first + 1), point - static_cast<long>(first) + exponent};
}

// A whole number in 32-bit limbs, least significant first.
using Limbs = std::vector<uint32_t>;

void MultiplySmall(Limbs& n, uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t& limb : n) {
    carry += uint64_t{limb} * factor;
    limb = static_cast<uint32_t>(carry);
    carry >>= 32;
  }
  if (carry != 0) n.push_back(static_cast<uint32_t>(carry));
}

void ShiftLeft(Limbs& n, int bits) {
  n.insert(n.begin(), static_cast<std::size_t>(bits / 32), 0u);
  for (int k = 0; k < bits % 32; ++k) MultiplySmall(n, 2);
}

std::string DecimalDigits(Limbs n) {
  std::string out;
  while (!n.empty()) {
    uint64_t rest = 0;
    for (std::size_t k = n.size(); k-- > 0;) {
      const uint64_t value = rest << 32 | n[k];
      n[k] = static_cast<uint32_t>(value / 1000000000u);
      rest = value % 1000000000u;
    }
    while (!n.empty() && n.back() == 0) n.pop_back();
    for (int d = 0; d < 9; ++d, rest /= 10) out += static_cast<char>('0' + rest % 10);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// The exact decimal of a finite binary128 magnitude: significand * 2^power
// = significand * 5^-power * 10^power for a negative power.
Decimal DecimalOfQuad(U128 bits) {
  const int biased = static_cast<int>(bits >> 112) & 0x7FFF;
  const U128 fraction = bits & ((U128{1} << 112) - 1);
  const U128 significand = biased == 0 ? fraction : fraction | U128{1} << 112;
  const int power = (biased == 0 ? 1 : biased) - 16383 - 112;
  Limbs n;
  for (U128 s = significand; s != 0; s >>= 32) n.push_back(static_cast<uint32_t>(s));
  long decimalPower = 0;
  if (power >= 0) {
    ShiftLeft(n, power);
  } else {
    for (int k = -power; k > 0; k -= 13) MultiplySmall(n, k >= 13 ? 1220703125u : [k] {
      uint32_t f = 1;
      for (int i = 0; i < k; ++i) f *= 5;
      return f;
    }());
    decimalPower = power;
  }
  const std::string digits = DecimalDigits(n);
  const std::size_t first = digits.find_first_not_of('0');
  const std::size_t last = digits.find_last_not_of('0');
  return {digits.substr(first, last - first + 1), static_cast<long>(digits.size() - first) + decimalPower};
}

// -1, 0, 1 as a is below, equal to or above b (both positive).
int Compare(const Decimal& a, const Decimal& b) {
  if (a.point != b.point) return a.point < b.point ? -1 : 1;
  const int c = a.digits.compare(b.digits);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

SoftExtended NearestFromQuad(U128 nearest, std::string_view canonical) {
  const SoftExtended rounded = SoftExtended::FromBinary128(nearest);
  // Halfway between two extended reals: the 49 bits below the 64 kept are
  // 1 followed by zeros, normal or denormal alike (both formats have the
  // same exponents).
  constexpr U128 kDropped = (U128{1} << 49) - 1;
  const int biased = static_cast<int>(nearest >> 112) & 0x7FFF;
  if (biased == 0x7FFF || (nearest & kDropped) != U128{1} << 48) return rounded;
  const U128 magnitude = nearest & ~(U128{1} << 127);
  const int c = Compare(DecimalOfText(canonical), DecimalOfQuad(magnitude));
  if (c == 0) return rounded;  // on the point: ties to even, as rounded
  // Off it: the neighbour on the text's side.
  const SoftExtended below = SoftExtended::FromBinary128(nearest & ~kDropped);  // exact, toward zero
  if (c < 0) return below;
  const SoftExtended away = SoftSignBit(below) ? -std::numeric_limits<SoftExtended>::infinity()
                                                 : std::numeric_limits<SoftExtended>::infinity();
  return SoftNextAfter(below, away);
}

}  // namespace glimbo::stats
