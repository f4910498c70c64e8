// The theory sum of one bin for any distribution with terms, mostly in leaps
// over many terms at once, bit for bit what AddTerm(cell, theoryTerm(x, s2))
// term by term gives. The terms themselves are the exact ones, computed only
// at the ends of each leap.
//
// Why a leap is exact, and why every term on its way lies in its window,
// is told once in leap_rules.h. The window here: with e = termError and
// F = kTermFloor, |f| >= (|t| - F) / (1 + e) at an end and
// |t_k| >= |f(x_k)| (1 - e) - F, so |t_k| >= min |t_end| (1 - 2e) - 2F;
// likewise |t_k| <= max |t_end| (1 + 3e) + 3F for e <= 2^-20. The window's
// ends are computed in extended arithmetic, whose relative roundings (2^-63)
// the extra 2^-60 in each factor covers.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "stats/distributions/distribution.h"
#include "stats/histogram/axis.h"
#include "stats/histogram/leap_rules.h"
#include "stats/progress.h"
#include "stats/extended.h"

namespace glimbo::stats {

// The cell after `length` terms whose ends are the exact terms ta and tb,
// all with the ends' sign bit and inside the window the law's error allows
// around them (see above); NaN where that does not prove the outcome.
inline float TermLeap(float cell, Extended ta, Extended tb, uint64_t length, double termError) {
  if (!(IsFinite(ta) && IsFinite(tb)) || SignBit(ta) != SignBit(tb)) return NAN;
  if (!(termError >= 0 && termError <= 0x1p-20)) return NAN;
  const bool negative = SignBit(ta);
  const Extended sign = negative ? -1.0 : 1.0;
  const Extended mirrored = sign * static_cast<Extended>(cell);
  const bool zeroCell = cell == 0;
  if (!(mirrored >= 0) && !zeroCell) return NAN;  // a cell of the other sign, or NaN
  const Extended c = zeroCell ? 0.0 : mirrored;
  const Extended e = termError;
  const Extended lowTerm = Fmin(Fabs(ta), Fabs(tb));
  const Extended highTerm = Fmax(Fabs(ta), Fabs(tb));
  int binade;
  Frexp(c, &binade);  // c in [2^(binade-1), 2^binade)
  const bool small = c < FLT_MIN;
  const Extended u = small ? Extended(0x1p-149) : Ldexp(1, binade - 24);
  const Extended top = small ? Extended(0x1p-125) : Ldexp(1, binade);
  const Extended low = (lowTerm * (1 - 2 * e - 0x1p-60) - 2 * kTermFloor) / u;
  const Extended high = (highTerm * (1 + 3 * e + 0x1p-60) + 3 * kTermFloor) / u;
  if (!(high < 0x1p52)) return NAN;
  const Extended m = NearbyInt(low);
  if (!(low > m - 0.5 + kLeapEdgeMargin && high < m + 0.5 - kLeapEdgeMargin)) return NAN;
  if (m == 0) {
    if (!zeroCell || std::signbit(cell) == negative) return cell;
    return negative ? NAN : 0.0f;  // -0 and + terms: +0
  }
  // c + (L m + 1/2) u <= T, with (T - c) / u a whole number below 2^25.
  const Extended room = (top - c) / u;
  if (!(static_cast<Extended>(length) < room && m < room &&
        static_cast<Extended>(length) * m + 0.5 <= room))
    return NAN;
  return static_cast<float>(sign * (c + static_cast<Extended>(length) * m * u));
}

class TermLeaps {
public:
  // `stage` is asked now and then whether to stop: a stopped sum ends early
  // with an unfinished cell, which the caller throws away.
  explicit TermLeaps(const HistogramAxis& axis, const ProgressStage& stage = ProgressStage())
      : axis_(axis),
        term_(axis.law->theoryTerm),
        scale_(axis.Scale()),
        termError_(axis.law->termError),
        turns_(axis.law->densityTurns != nullptr ? axis.law->densityTurns(axis.Scale())
                                                 : DensityTurns{}),
        shaped_(axis.law->densityTurns != nullptr),
        stage_(stage) {}

  uint64_t Pairs() const {
    return axis_.first < axis_.drawCount ? (uint64_t{axis_.drawCount} - axis_.first + 1) / 2 : 0;
  }

  Extended Point(Extended start, uint64_t k) const { return LeapPoint(axis_, start, k); }

  Extended Term(Extended x) const { return term_(x, scale_); }

  // The open piece of the law's turns that holds x clear of its ends, or -1.
  int PieceOf(Extended x) const {
    if (!shaped_ || !IsFinite(x)) return -1;
    int piece = 0;
    for (int i = 0; i < turns_.count; ++i) {
      const Extended p = turns_.at[i];
      if (!(Fabs(x - p) > Fabs(p) * kTurnMargin) || x == p) return -1;
      if (x > p) piece = i + 1;
    }
    return piece;
  }

  float Leap(float cell, Extended ta, Extended tb, uint64_t length) const {
    return TermLeap(cell, ta, tb, length, termError_);
  }

  // The theory cell of `bin`. Leaps grow while they succeed and shrink when
  // they fail; a term that cannot begin one is added on its own. The last
  // term computed is kept, so a leap of two that fails costs no term twice.
  float Cell(uint32_t bin) const {
    const Extended start = TheoryStart(bin, axis_.width, axis_.minimum);
    const uint64_t pairs = Pairs();
    float cell = 0;
    uint64_t length = 2;
    uint64_t keptIndex = UINT64_MAX;
    Extended kept = 0;
    auto termAt = [&](uint64_t k, Extended x) {
      if (k != keptIndex) {
        kept = Term(x);
        keptIndex = k;
      }
      return kept;
    };
    uint32_t untilCheck = kStopCheckEvery;
    for (uint64_t k = 0; k < pairs;) {
      if (--untilCheck == 0) {
        if (stage_.Stopping()) break;
        untilCheck = kStopCheckEvery;
      }
      const Extended xa = Point(start, k);
      const Extended ta = termAt(k, xa);
      const int piece = PieceOf(xa);
      float after = NAN;
      if (piece >= 0 && IsFinite(ta)) {
        for (length = std::min(length, pairs - k); length > 1; length /= 2) {
          const Extended xb = Point(start, k + length - 1);
          if (PieceOf(xb) != piece) continue;
          after = Leap(cell, ta, termAt(k + length - 1, xb), length);
          if (after == after) break;
        }
      }
      if (after == after) {
        cell = after;
        k += length;
        length *= 2;
      } else {
        cell = AddTerm(cell, ta);
        ++k;
        length = 2;
      }
    }
    return cell;
  }

private:
  // Leaps or single terms between two questions whether to stop: each takes
  // well under a microsecond.
  static constexpr uint32_t kStopCheckEvery = 4096;

  const HistogramAxis& axis_;
  Extended (*term_)(Extended, LawScale);
  LawScale scale_;
  double termError_;
  DensityTurns turns_;
  bool shaped_;
  ProgressStage stage_;
};

}  // namespace glimbo::stats
