// Rayleigh theory terms added to their 32-bit cells, four bins side by side,
// bit for bit as AddTerm(cell, RayleighTerm(x, s2)) gives each of them, but
// mostly in double arithmetic, without the x87 exponential that costs
// several times the rest, and mostly without any exponential (TermRun).
//
// The cell after a term t is f(t) = float(ext(cell + t)), non-decreasing in
// t. ApproximateTerms gives t' = exp'(a') * s' from x' (x in double, within
// kPointError |x| of the extended point x), with a' ~ (-x^2 / s2) / 2 and
// s' ~ x / s2. For |a'| <= kFastArgumentLimit t' lies within 2^-39.8 |t| of
// the exact term:
//   - a' carries x'^2 (2 kPointError + 2^-53), 1 / (2 s2) (2^-53) and its own
//     product (2^-53): at most 700 * 11 * 2^-53 < 2^-40 absolute, which
//     becomes the same relative error of the exponential;
//   - exp' adds kVectorExpBound (vector_exp.h), the x87 exponential of the
//     exact term loses about |a| log2 e * 2^-64 < 2^-53;
//   - s' and the product t' add kPointError + 3 * 2^-53.
// TermRun's terms, the same terms by recurrence, stay within 2^-38.6 (see
// there); kTermBound = 2^-38 covers both.
// DecideCells then brackets the exact sum cell + t, and its extended
// rounding, within sum' -+ m, sum' = cell + t' in double and
// m = kDecideMargin |t'| + 2^-49 (|t'| + C), C >= |cell| (the 2^-49 part
// covers the roundings of sum' and of the exact sum); when both ends narrow
// to the same 32-bit pattern, so does the exact sum. Zeros and NaNs at the
// ends prove nothing (a sum that is exactly zero could take either sign), so
// they go the exact way, as do close calls.
//
// Exact zero terms need no bracket: an argument below kExpUnderflowsBelow
// makes the x87 exponential +0 exactly, so the term is a zero signed like
// x / s2, and adding a signed zero to a cell that is a number gives the same
// float in any precision. Every other term (x = 0, infinite or undefined
// arguments, large positive ones) is computed exactly.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "stats/histogram/vector_exp.h"

namespace glimbo::stats {

// ExtendedExp(a) is +0 for every finite a at or below this; its true
// threshold lies near -16446 ln 2 = -11399.5, where 2^y falls below half the
// smallest extended subnormal (checked by test).
inline constexpr double kExpUnderflowsBelow = -11400.0;
inline constexpr double kFastArgumentLimit = kVectorExpLimit;  // exp stays normal in double
inline constexpr double kSmallestFastTerm = 0x1p-1000;          // well inside the normal doubles

// x' = double(start) + offset' for a start and an offset of one sign, the
// offset' computed in double as ((j * w) * 0.5) / DrawCount: the start's
// rounding, the offset's two and the sum's, at most 2^-53 of |x| each (a
// value that is subnormal in double is off by at most 2^-1075, within
// 2^-53 |x| whenever the slope check lets x through, |x| >= DBL_MIN |s2|);
// the extended offset and x are themselves roundings, 2^-63 and 2^-64.
inline constexpr double kPointError = 0x1p-51 + 0x1p-62;
inline constexpr double kTermBound = 0x1p-38;
inline constexpr double kDecideMargin = 0x1p-34;
static_assert(kTermBound * 16 <= kDecideMargin, "the bracket must cover the term's error");

struct DoubleScale {
  explicit DoubleScale(int32_t sigmaSquared)
      : inverse(1.0 / sigmaSquared), halfInverse(0.5 / sigmaSquared) {}
  double inverse;      // 1 / s2; infinite for s2 = 0, which leaves only exact terms
  double halfInverse;  // 1 / (2 s2)
};

// The terms approximated from x', lane by lane: a finite normal number within
// kTermBound, an exact signed zero, or NaN when only the exact term will do.
// A slope or a term outside the normal doubles would lose the relative
// accuracy the bound needs.
GLIMBO_VECTOR_INLINE Double4 ApproximateTerms(Double4 x, const DoubleScale& scale) {
  const Double4 argument = -(x * x) * scale.halfInverse;
  const Double4 slope = x * scale.inverse;
  const Int4 slopeNormal = (Abs(slope) >= DBL_MIN) & (Abs(slope) <= DBL_MAX);
  const Int4 inRange = Abs(argument) <= kFastArgumentLimit;
  const Double4 term = VectorExp(inRange ? argument : Broadcast(0.0)) * slope;
  const Int4 termNormal = (Abs(term) >= kSmallestFastTerm) & (Abs(term) <= DBL_MAX);
  const Int4 underflows = (argument < kExpUnderflowsBelow) & (argument > -HUGE_VAL);
  const Double4 signedZero = (Double4)((Int4)slope & Int4{INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN});
  return (slopeNormal & inRange & termNormal)
             ? term
             : ((slopeNormal & underflows) ? signedZero : Broadcast(NAN));
}

// The part of the bracket's margin that does not depend on the cell, for a
// term and a bound C >= |cell|.
GLIMBO_VECTOR_INLINE Double4 TermMargin(Double4 term, Double4 cellBound) {
  return Abs(term) * (kDecideMargin + 0x1p-49) + cellBound * 0x1p-49;
}

// The cells after the approximated terms, in `result`, for the lanes the
// approximation decides (set in the returned mask); the other lanes need the
// exact term. `margin` is TermMargin(term, C).
GLIMBO_VECTOR_INLINE Int4x32 DecideCells(Float4 cell, Double4 term, Double4 margin, Float4& result) {
  const Double4 sum = __builtin_convertvector(cell, Double4) + term;
  const Float4 low = __builtin_convertvector(sum - margin, Float4);
  const Float4 high = __builtin_convertvector(sum + margin, Float4);
  const Int4x32 zeroTerm = __builtin_convertvector(term == 0, Int4x32);
  const Int4x32 bracketed = ((Int4x32)low == (Int4x32)high) & (low != 0) & (low == low);
  result = zeroTerm ? __builtin_convertvector(sum, Float4) : low;
  // The comparison's own lane type is int32_t's width but, on some targets,
  // another name of it (long on wasm32).
  return zeroTerm ? (Int4x32)(cell == cell) : bracketed;
}

// e^b for |b| <= kSmallArgument by its Taylor series to b^6: the remainder
// b^7/7! e^|b| is below 2^-54, and Horner's roundings stay below 3 * 2^-53,
// every partial sum lying near 1: within 4 * 2^-53 of e^b in all.
inline constexpr double kSmallArgument = 0x1p-6;

GLIMBO_VECTOR_INLINE Double4 SmallExp(Double4 b) {
  Double4 p = b * (1.0 / 720) + 1.0 / 120;
  p = p * b + 1.0 / 24;
  p = p * b + 1.0 / 6;
  p = p * b + 0.5;
  p = p * b + 1.0;
  return p * b + 1.0;
}

// The terms of a run of up to kRunLength consecutive pairs, by recurrence.
// The run's points are modelled as X_k = x'_0 + k d, d the step between two
// pairs' offsets (w / DrawCount, in double). Then
//   e^(-X_k^2 / (2 s2)) = G_k,  G_(k+1) = G_k R_k,  R_(k+1) = R_k Q,
//   G_0 = e^(-X_0^2 / (2 s2)),  R_0 = e^(-(2 X_0 d + d^2) / (2 s2)),
//   Q = e^(-d^2 / s2),
// and the term is G_k times the slope x'_k / s2 of the point itself. Error,
// relative to the exact term, for a run whose points lie on one side of zero
// (start and step of one sign) and whose first and last terms
// ApproximateTerms finds normal:
//   - the model: |X_k - x_k| <= (kPointError + 2^-53 + 2^-62) |x_k| (d is
//     off by 2^-53 and each extended offset by 2^-63, and |x_0|, |k d| <=
//     |x_k|), so the argument is off by 11 * 2^-53 |a| < 2^-40;
//   - G_0: VectorExp's 2^-45 and the argument's three roundings,
//     3 * 2^-53 * 700 < 2^-41.7;
//   - R_0 and Q by SmallExp within 4 * 2^-53 each, their arguments'
//     roundings adding below 2^-53: 5 * 2^-53 each. R_i = R_0 Q^i, one
//     product more each step, is within (5 + 6 i) 2^-53, and G_k, the
//     product of G_0 and R_0 ... R_(k-1), within
//     sum over i < k of (6 + 6 i) 2^-53 = (6 k + 3 k (k - 1)) 2^-53 of G_0's
//     error: for k <= 63, 12096 * 2^-53 < 2^-39.5;
//   - the slope and the product, 6 * 2^-53;
// in all below (0.94 + 0.26 + 0.03 + 1.37 + 0.01) 2^-40 < 2^-38.6 <
// kTermBound. Between the run's ends the argument is monotone and the term
// unimodal, so every term stays inside the normal range that the ends are
// checked for.
inline constexpr uint32_t kRunLength = 64;

struct TermRun {
  Double4 gauss;  // G_k
  Double4 ratio;  // R_k
};

GLIMBO_VECTOR_INLINE TermRun StartRun(Double4 x0, double step, const DoubleScale& scale) {
  const Double4 argument = -(x0 * x0) * scale.halfInverse;
  const Double4 b = -(x0 * (2 * step) + step * step) * scale.halfInverse;
  return {VectorExp((Abs(argument) <= kFastArgumentLimit) ? argument : Broadcast(0.0)),
          SmallExp((Abs(b) <= kSmallArgument) ? b : Broadcast(0.0))};
}

// Lanes whose run the recurrence serves: one-signed, |b| small, both end
// terms normal (first and last are ApproximateTerms at the run's ends).
GLIMBO_VECTOR_INLINE Int4 RunIsSmooth(Int4 oneSign, Double4 x0, double step, const DoubleScale& scale,
                                      Double4 first, Double4 last) {
  const Double4 b = -(x0 * (2 * step) + step * step) * scale.halfInverse;
  return oneSign & (Abs(b) <= kSmallArgument) & (first == first) & (first != 0) & (last == last) &
         (last != 0);
}

// Lanes whose run's terms are all exact zeros (both ends underflow, and the
// argument between them is monotone); their sign is the first term's.
GLIMBO_VECTOR_INLINE Int4 RunIsZero(Int4 oneSign, Double4 first, Double4 last) {
  return oneSign & (first == 0) & (last == 0);
}

// Q, for a step whose |d^2 / s2| is small; NaN otherwise (no run is smooth).
GLIMBO_VECTOR_INLINE Double4 StepFactor(double step, const DoubleScale& scale) {
  const double q = -(step * step) * scale.inverse;
  return std::fabs(q) <= kSmallArgument ? SmallExp(Broadcast(q)) : Broadcast(NAN);
}

// The term at x'_k, and the run moved on to k + 1.
GLIMBO_VECTOR_INLINE Double4 NextRunTerm(TermRun& run, Double4 x, Double4 stepFactor,
                                         const DoubleScale& scale) {
  const Double4 term = run.gauss * (x * scale.inverse);
  run.gauss = run.gauss * run.ratio;
  run.ratio = run.ratio * stepFactor;
  return term;
}

// True when every lane of the mask (0 or -1 per lane) is set.
GLIMBO_VECTOR_INLINE bool AllSet(Int4x32 mask) {
  typedef uint64_t Halves __attribute__((vector_size(16)));
  const Halves halves = (Halves)mask;
  return (halves[0] & halves[1]) == ~uint64_t{0};
}

GLIMBO_VECTOR_INLINE bool AllSet(Int4 mask) {
  return (mask[0] & mask[1] & mask[2] & mask[3]) == -1;
}

}  // namespace glimbo::stats
