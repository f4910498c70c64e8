// What the program knows about one distribution of the axis lists, in one
// place: its list item, its command-line name, the transform that makes an
// axis value of it, the theory of its histogram, how its empirical histogram
// is normalised, and what its values should follow (for the tests). Each
// distribution fills one of these in its own header (uniform.h,
// rayleigh.h); distributions.h lists them.
#pragma once

#include <cstdint>
#include "stats/quad.h"
#include "stats/extended.h"

namespace glimbo::stats {

// What each of a law's functions is given, the same for all of them: sigma
// as Edit10 gives it, and its square wrapped to 32 bits, which the
// histogram's theory has always used. A law takes from it what it needs.
struct LawScale {
  int32_t sigma = 0;
  int32_t sigmaSquared = 0;  // sigma * sigma in 32-bit arithmetic, the low 32 bits read as signed
};

// sigma * sigma in 32-bit integer arithmetic, the low 32 bits read as signed.
constexpr int32_t WrappedSquare(int32_t sigma) {
  const uint32_t s = static_cast<uint32_t>(sigma);
  return static_cast<int32_t>(s * s);
}

// The scale of a sigma.
constexpr LawScale ScaleOf(int32_t sigma) { return {sigma, WrappedSquare(sigma)}; }

// The real arithmetic a law's reference density is written in: 113-bit
// reals and their functions, which the tests take from libquadmath or the C
// library (tests/support/quad_math.h; the programs do not link them).
struct QuadMath {
  Quad (*exp)(Quad);
  Quad (*log)(Quad);
  Quad (*sqrt)(Quad);
};

// The fast forms of the theory sums that exist (histogram/theory_sums.cpp);
// a distribution without one is summed in leaps that its density's shape
// allows (histogram/term_leaps.h).
enum class FastTheory { None, RayleighDensity };

// Where a density turns, for one scale: up to four points in ascending
// order. On each open interval they cut the real line into (below the first,
// between two neighbours, above the last) the density is monotone and keeps
// one sign, and every theory term computed there carries one sign bit,
// zeros included.
struct DensityTurns {
  int count = 0;
  Extended at[4] = {};
};

// What a theory term may be off by beside its relative error: the last bits
// of results below the extended normals (about 2^-16382), with room for a
// factor up to 2^300 applied after them.
#if GLIMBO_SOFT_EXTENDED
inline constexpr Extended kTermFloor = ExtendedFromBits(16383 - 16000, uint64_t{1} << 63);
#else
inline constexpr Extended kTermFloor = 0x1p-16000L;
#endif

struct Distribution {
  int listIndex;         // its item's index in the axis lists
  const char* listItem;  // the item's text in the window
  const char* name;      // on glimbo-cli's command line and in benchmark labels
  // The law in prose, for the manual pages and the AppStream text (which
  // cmake/DistributionNames.cmake reads from the header): an English
  // adjective ("Rayleigh") and a Russian one in the genitive plural
  // ("релеевских", as in "... случайных величин").
  const char* prose;
  const char* proseRu;

  // The axis value from a generator state, narrowed once to 32 bits.
  float (*value)(Extended state, LawScale scale);

  // The theory cell of a histogram bin: the sum of theoryTerm(x, scale)
  // over the bin's points, narrowed to 32 bits after every term; or, where
  // there is no term, theoryLevel, which every point sets.
  Extended (*theoryTerm)(Extended x, LawScale scale);
  float theoryLevel;
  FastTheory fastTheory;
  // For a distribution with terms: its density f itself in 113-bit
  // arithmetic, the reference its terms and its F are held to (the tests
  // fail for a law with terms that gives none); where f rises and falls
  // (DensityTurns); and how close each term is to f at the extended point x:
  //   |theoryTerm(x, scale) - f(x)| <= termError |f(x)| + kTermFloor
  // wherever |f(x)| is below the largest extended number. The leaps over
  // many terms at once rest on the last two (the law's header tells why they
  // hold; a test checks them).
  Quad (*density)(Quad x, LawScale scale, const QuadMath& math);
  DensityTurns (*densityTurns)(LawScale scale);
  double termError;

  // The empirical histogram, once divided by its largest + smallest cell, is
  // divided by this as well (1: left as it is).
  Extended empiricalDivisor;

  // F(x) = P(value < x) for the values the transform gives from uniform
  // states: what the goodness-of-fit tests hold the samples to.
  double (*probabilityBelow)(double x, LawScale scale);

  // F^-1(p) for 0 < p < 1: the x with F(x) = p. A closed form where the law
  // has one, otherwise solved numerically to a tolerance its header states.
  // NaN for a scale that gives the law no values.
  double (*quantile)(double p, LawScale scale);

  // The transform is a few instructions and calls nothing, so that one
  // thread makes the values best in the chain's own loop, where the
  // chain's latency hides them (a call would take the state off the FPU's
  // stack at every value); otherwise it makes a step of states first.
  bool valueInChainLoop = false;
};

}  // namespace glimbo::stats
