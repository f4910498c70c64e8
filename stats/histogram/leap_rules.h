// What the leaps of the theory sums (rayleigh_leaps.h for the Rayleigh terms'
// fast form, term_leaps.h for any law with terms) share: the point of pair k,
// the margins, and why a leap gives bit for bit what the terms added one by
// one give.
//
// Why a leap is exact. Take terms of one sign bit, mirrored to + (round to
// nearest is symmetric), and a cell c that is +-0 or of the terms' sign,
// mirrored to c >= 0, on the grid of its binade: spacing u = ulp(c), up to
// the binade's top T (u = 2^-149, T = 2^-125 below the normal floats). If
// every term t satisfies (m - 1/2) u < t < (m + 1/2) u by more than
// kLeapEdgeMargin u, and c + (m + 1/2) u <= T, then ext(c + t) (its extended
// rounding moves it by at most u 2^-39) is nearer c + m u than any other
// float, so the cell becomes exactly c + m u, again on the same grid; L such
// terms move it to c + L m u when c + (L m + 1/2) u <= T. For m >= 1 a zero
// cell of either sign gives the same sums. For m = 0 the cell stays as it is,
// except for the signed zeros: -0 plus terms with the sign bit + (zeros
// included) becomes +0, and +0 plus terms with the sign bit - stays +0 only
// while each term is an exact zero, which the bounds cannot tell, so that
// case goes term by term.
//
// Why all L terms lie in the window. The points x_k never decrease or never
// increase with k (each step of TheoryStart + TheoryOffset is a monotone
// rounding). When both ends of a leap lie strictly inside one open piece
// between the density's turning points (kept kTurnMargin away from them), the
// density f is monotone and of one sign between them, so |f(x_k)| lies
// between |f(x_a)| and |f(x_b)|, and every term has the same sign bit. Each
// kind of leap then widens the window by the error of its terms against f
// (its header says by how much).
#pragma once

#include <cstdint>

#include "stats/histogram/axis.h"
#include "stats/extended.h"

namespace glimbo::stats {

// How far the terms must stay from the window's edges (c + (m +- 1/2) u), in
// units of u: far beyond the extended rounding of the sum, u 2^-39.
inline constexpr double kLeapEdgeMargin = 0x1p-30;
// How far a leap's points keep from a turning point, relative to it (a
// computed turning point is itself off by a few 2^-64).
inline constexpr double kTurnMargin = 0x1p-30;

// The extended point of pair k of a bin whose points start at `start`.
inline Extended LeapPoint(const HistogramAxis& axis, Extended start, uint64_t k) {
  return start + TheoryOffset(static_cast<uint32_t>(axis.first + 2 * k), axis.width, axis.drawCount);
}

}  // namespace glimbo::stats
