// The reference densities' 113-bit functions: libquadmath's on x86, where
// the format is __float128, the C library's long double ones on arm64, and
// Boost.Multiprecision's in WebAssembly, whose C library (musl) computes its
// long double functions in double only.
#pragma once

#include <cmath>

#include "stats/distributions/distribution.h"

#if defined(__x86_64__) || defined(__i386__)
#include <quadmath.h>
#elif defined(__EMSCRIPTEN__)
#include <boost/multiprecision/cpp_bin_float.hpp>
#endif

namespace glimbo::testing {

#if defined(__x86_64__) || defined(__i386__)
inline const stats::QuadMath kQuadMath = {expq, logq, sqrtq};
#elif defined(__EMSCRIPTEN__)
using Binary128 = boost::multiprecision::cpp_bin_float_quad;
inline const stats::QuadMath kQuadMath = {
    [](stats::Quad x) { return exp(Binary128(x)).convert_to<stats::Quad>(); },
    [](stats::Quad x) { return log(Binary128(x)).convert_to<stats::Quad>(); },
    [](stats::Quad x) { return sqrt(Binary128(x)).convert_to<stats::Quad>(); }};
#else
inline const stats::QuadMath kQuadMath = {[](stats::Quad x) { return std::exp(x); },
                                          [](stats::Quad x) { return std::log(x); },
                                          [](stats::Quad x) { return std::sqrt(x); }};
#endif

}  // namespace glimbo::testing
