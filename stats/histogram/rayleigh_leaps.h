// The Rayleigh theory sum of one bin from a given pair on, mostly in leaps
// over many terms at once, bit for bit what AddTerm(cell, RayleighTerm(x, s2))
// term by term gives.
//
// Why a leap is exact, and why every term on its way lies in its window,
// is told once in leap_rules.h. The density here,
// f(x) = x / s2 e^(-x^2 / (2 s2)), turns at 0 and +-sqrt(s2) (only at 0 when
// s2 < 0). The exact term t_k is f(x_k) within kExactTermBound, and the
// approximated ends t' (ApproximateTerms, from the points rounded to double)
// are within kTermBound of the exact ends; so every t_k lies in
// [min t' (1 - e), max t' (1 + e)] with e = kLeapTermBound.
//
// A term that does not leap goes one at a time: decided from its
// approximation when DecideCells can (rayleigh_fast_term.h), else exactly.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "stats/distributions/rayleigh.h"
#include "stats/histogram/axis.h"
#include "stats/histogram/leap_rules.h"
#include "stats/histogram/rayleigh_fast_term.h"
#include "stats/progress.h"
#include "stats/extended.h"

namespace glimbo::stats {

// |RayleighTerm(x, s2) / f(x) - 1| for |x^2 / (2 s2)| <= kFastArgumentLimit,
// f the density exactly at the extended point x: the argument's three
// extended roundings and log2 e's carry at most about 4 |a| 2^-64 < 2^-52.4
// into the exponential, F2XM1 and the rest a few 2^-64 (checked by test
// against a 113-bit exponential).
inline constexpr double kExactTermBound = 0x1p-48;
// What the window is widened by: the approximated ends' error, twice the
// exact terms' (an end and the term inside), and a few double roundings.
inline constexpr double kLeapTermBound = 0x1p-36;
static_assert(kTermBound + 2 * kExactTermBound + 0x1p-50 <= kLeapTermBound,
              "the leap's window must cover every term's error");

class RayleighLeaps {
public:
  // `stage` is asked now and then whether to stop: a stopped sum ends early
  // with an unfinished cell, which the caller throws away.
  explicit RayleighLeaps(const HistogramAxis& axis, const ProgressStage& stage = ProgressStage())
      : axis_(axis), scale_(axis.sigmaSquared), sigmaSquared_(axis.sigmaSquared), stage_(stage) {}

  Extended Point(Extended start, uint64_t k) const { return LeapPoint(axis_, start, k); }

  // The approximated term at pair k (within kTermBound of the exact one), or
  // NaN or a signed zero when it cannot serve as a leap's end.
  GLIMBO_VECTOR_INLINE double Approximate(double x) const { return ApproximateTerms(Broadcast(x), scale_)[0]; }

  // One term the single way.
  GLIMBO_VECTOR_INLINE float Step(float cell, Extended x) const {
    const double term = Approximate(static_cast<double>(x));
    Float4 next;
    const Float4 cells = {cell, cell, cell, cell};
    const Double4 terms = Broadcast(term);
    const Int4x32 decided =
        DecideCells(cells, terms, TermMargin(terms, Abs(__builtin_convertvector(cells, Double4))), next);
    return decided[0] ? next[0] : AddTerm(cell, RayleighTerm(x, sigmaSquared_));
  }

  // Both points inside one piece where f is monotone and keeps its sign.
  bool OnePiece(double a, double b) const {
    if (!(a != 0 && b != 0 && std::signbit(a) == std::signbit(b))) return false;
    if (sigmaSquared_ < 0) return true;
    const double below = static_cast<double>(sigmaSquared_ * (1 - kTurnMargin));
    const double above = static_cast<double>(sigmaSquared_ * (1 + kTurnMargin));
    return (a * a < below && b * b < below) || (a * a > above && b * b > above);
  }

  // The cell after `length` terms whose ends are approximated as ta and tb
  // (points xa, xb), when they provably all leave the same step; else NaN.
  static float Leap(float cell, double ta, double tb, uint64_t length) {
    if (!(std::isfinite(ta) && std::isfinite(tb) && ta != 0 && tb != 0)) return NAN;
    if (std::signbit(ta) != std::signbit(tb)) return NAN;
    const double sign = std::signbit(ta) ? -1.0 : 1.0;
    const double c = sign * static_cast<double>(cell);
    if (!(c >= 0) || std::signbit(c)) return NAN;  // -0 or a cell of the other sign
    int binade;
    std::frexp(c, &binade);  // c in [2^(binade-1), 2^binade)
    const int spacing = c < FLT_MIN ? -149 : binade - 24;
    const double u = std::ldexp(1.0, spacing);
    const double top = c < FLT_MIN ? 0x1p-125 : std::ldexp(1.0, binade);
    const double low = std::fmin(std::fabs(ta), std::fabs(tb)) * (1 - kLeapTermBound) / u;
    const double high = std::fmax(std::fabs(ta), std::fabs(tb)) * (1 + kLeapTermBound) / u;
    if (!(high < 0x1p52)) return NAN;
    const double m = std::nearbyint(low);
    if (!(low > m - 0.5 + kLeapEdgeMargin && high < m + 0.5 - kLeapEdgeMargin)) return NAN;
    if (!(c + (static_cast<double>(length) * m + 0.5) * u <= top)) return NAN;
    return static_cast<float>(sign * (c + static_cast<double>(length) * m * u));
  }

  // Terms that are all exact zeros of one sign: both ends' arguments lie
  // below kExpUnderflowsBelow, and |x|, so the argument, is monotone between
  // them. Adding a signed zero to a cell twice changes it no more than once.
  static float ZeroLeap(float cell, double xa, double xb, double ta, double tb) {
    if (!(xa != 0 && xb != 0 && std::signbit(xa) == std::signbit(xb))) return NAN;
    if (!(ta == 0 && tb == 0 && std::signbit(ta) == std::signbit(tb)) || cell != cell) return NAN;
    return AddTerm(cell, ta);
  }

  // The cell of a bin that starts at `start` after adding pairs `next` to
  // the last to `cell`. Leaps grow while they succeed and shrink when they
  // fail; a term that cannot begin one goes the single way.
  GLIMBO_VECTOR_INLINE float Finish(Extended start, float cell, uint64_t next) const {
    const uint64_t pairs = Pairs();
    uint64_t length = 1;
    uint32_t untilCheck = kStopCheckEvery;
    for (uint64_t k = next; k < pairs;) {
      if (--untilCheck == 0) {
        if (stage_.Stopping()) break;
        untilCheck = kStopCheckEvery;
      }
      const double firstPoint = static_cast<double>(Point(start, k));
      const double firstTerm = Approximate(firstPoint);
      const bool zero = firstTerm == 0;
      float after = NAN;
      while (firstTerm == firstTerm) {
        length = std::min<uint64_t>(length, pairs - k);
        const double lastPoint = length == 1 ? firstPoint : static_cast<double>(Point(start, k + length - 1));
        const double lastTerm = length == 1 ? firstTerm : Approximate(lastPoint);
        if (zero) {
          after = ZeroLeap(cell, firstPoint, lastPoint, firstTerm, lastTerm);
        } else if (OnePiece(firstPoint, lastPoint)) {
          after = Leap(cell, firstTerm, lastTerm, length);
        }
        if (after == after || length == 1) break;
        length /= 2;
      }
      if (after == after) {
        cell = after;
        k += length;
        length *= 2;
      } else {
        cell = Step(cell, Point(start, k));
        ++k;
        length = 1;
      }
    }
    return cell;
  }

  uint64_t Pairs() const {
    return axis_.first < axis_.drawCount ? (uint64_t{axis_.drawCount} - axis_.first + 1) / 2 : 0;
  }

private:
  // Leaps or single terms between two questions whether to stop: each takes
  // well under a microsecond.
  static constexpr uint32_t kStopCheckEvery = 4096;

  const HistogramAxis& axis_;
  DoubleScale scale_;
  Extended sigmaSquared_;
  ProgressStage stage_;
};

}  // namespace glimbo::stats
