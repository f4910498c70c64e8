// The reference densities' 113-bit functions: libquadmath's on x86, where
// the format is __float128, the C library's long double ones elsewhere.
#pragma once

#include <cmath>

#include "stats/distributions/distribution.h"

#if defined(__x86_64__) || defined(__i386__)
#include <quadmath.h>
#endif

namespace glimbo::testing {

#if defined(__x86_64__) || defined(__i386__)
inline const stats::QuadMath kQuadMath = {expq, logq, sqrtq};
#else
inline const stats::QuadMath kQuadMath = {[](stats::Quad x) { return std::exp(x); },
                                          [](stats::Quad x) { return std::log(x); },
                                          [](stats::Quad x) { return std::sqrt(x); }};
#endif

}  // namespace glimbo::testing
