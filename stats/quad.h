// The 113-bit reals that the tests hold the engine's densities to, and the
// conversions of the extended real to them (exact) and back (rounded to
// nearest).
#pragma once

#include <cstring>
#include <limits>

#include "stats/extended.h"

namespace glimbo::stats {

// 113-bit reals (IEEE binary128): GCC's __float128 on x86, long double
// where that is the format (arm64 Linux, WebAssembly).
#if defined(__x86_64__) || defined(__i386__)
using Quad = __float128;
#else
using Quad = long double;
static_assert(std::numeric_limits<long double>::digits == 113, "long double is not binary128 here");
#endif

inline Quad ToQuad(Extended x) {
#if GLIMBO_SOFT_EXTENDED
  const unsigned __int128 bits = x.ToBinary128();
  Quad q;
  std::memcpy(&q, &bits, sizeof q);
  return q;
#else
  return static_cast<Quad>(x);
#endif
}

inline Extended FromQuad(Quad q) {
#if GLIMBO_SOFT_EXTENDED
  unsigned __int128 bits;
  std::memcpy(&bits, &q, sizeof bits);
  return SoftExtended::FromBinary128(bits);
#else
  return static_cast<Extended>(q);
#endif
}

}  // namespace glimbo::stats
