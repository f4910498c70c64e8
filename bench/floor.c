/* The floor for bench/compare.sh: the point cloud and the uniform histogram
 * as plain C loops doing exactly the arithmetic glimbo-cli does (the same
 * 80-bit steps, the same narrowings, the same passes), with the default
 * panel texts, so that the ratio against it shows what the program's own
 * structure costs. It prints its results so a reader can check them against
 * glimbo-cli's.
 *
 *   bench_floor scatter uniform|rayleigh POINTS
 *   bench_floor histogram POINTS BINS        (both axes uniform)
 *   bench_floor chain STEPS                  (the generator's chain alone)
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const long double kSeed = 0.2323L;
static const long double kMultiplier = 4345.0L;
static const int32_t kSigma = 2;
static const long double kCi = 0.2L;

/* The x87 control words of round-to-nearest (the program's) and of
 * truncation, read once in main. The C library's truncl is a call of its
 * own, many times the cost of the chain's step in glimbo-cli, where the
 * truncation is FRNDINT under the truncating control word. */
static unsigned short gNearest, gTruncating;

static long double Trunc(long double v) {
  __asm__("fldcw %1\n\tfrndint\n\tfldcw %2" : "+t"(v) : "m"(gTruncating), "m"(gNearest));
  return v;
}

static long double Next(long double x) {
  long double p = x * kMultiplier;
  return p - Trunc(p);
}

/* Computes sigma * sqrt(-2 ln(state)) for a state between 0 and 1, where the logarithm is negative
   and the root's argument positive: 0.3435 gives about 2.92. The fyl2x instruction multiplies the
   base-2 logarithm by the constant in st(1) and pops the stack, which is why st(1) is listed as
   clobbered. */
static float Rayleigh(long double state) {
  long double value;
  __asm__("fyl2x" : "=t"(value) : "0"(state), "u"(0xb.17217f7d1cf79acp-4L) : "st(1)");
  value = value * -2.0L;
  value = sqrtl(value);
  value = value * (long double)kSigma;
  return (float)value;
}

static float Value(long double state, int rayleigh) {
  return rayleigh ? Rayleigh(state) : (float)state;
}

/* Truncates toward zero. A value outside the 64-bit range gives INT64_MIN, because the plain cast
   would be undefined; the negated test sends a NaN the same way. */
static int64_t Trunc64(long double v) {
  if (!(v > -9223372036854775809.0L && v < 9223372036854775808.0L)) return INT64_MIN;
  return (int64_t)truncl(v);
}

/* The sample variance from two means, kept in 80 bits until the one narrowing at the end. The
   values 1 and 3 have mean 2 and mean of squares 5, so (5 - 4) * 2 / 1 = 2. It needs n above 1. */
static double Variance(double meanOfSquares, double mean, double n) {
  long double ln = n;
  long double spread = (long double)meanOfSquares - (long double)mean * mean;
  return (double)(spread * (ln / (ln - 1)));
}

static int Scatter(int rayleigh, long double points) {
  long double state = Next(kSeed);
  /* The subtraction is unsigned so that INT64_MIN from Trunc64 wraps instead of overflowing. 1000
     points give n = 999 and a drawCount of 2997. */
  const double n = (double)(int64_t)((uint64_t)Trunc64(points) - 1u);
  const uint32_t drawCount = (uint32_t)Trunc64((long double)n * 3);
  float* samples = calloc((size_t)drawCount + 1, sizeof(float));
  if (!samples) return 1;
  double sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0}, mean[3], variance[3];
  float maximum[3] = {0, 0, 0}, minimum[3] = {2147483648.0f, 2147483648.0f, 2147483648.0f};
  for (uint32_t i = 0; i < drawCount;) {
    for (int a = 0; a < 3; ++a, ++i) {
      state = Next(state);
      float v = Value(state, rayleigh);
      samples[i] = v;
      /* The sum is narrowed to double after each addition; keeping it in 80 bits throughout could
         change the last digits. */
      sum[a] = (double)((long double)sum[a] + v);
      if (v > maximum[a]) maximum[a] = v;
      if (!(v >= minimum[a])) minimum[a] = v;
    }
  }
  for (int a = 0; a < 3; ++a) mean[a] = (double)((long double)sum[a] / n);
  /* A second pass, since the scale needs the final extremes. The square is taken from the value
     before scaling, so the variance describes the generated values and not the stored ones. */
  for (uint32_t i = 0; i < drawCount;) {
    for (int a = 0; a < 3; ++a, ++i) {
      long double v = samples[i];
      squares[a] = (double)(v * v + squares[a]);
      samples[i] = (float)(v / ((long double)maximum[a] + minimum[a]));
    }
  }
  for (int a = 0; a < 3; ++a) variance[a] = Variance((double)((long double)squares[a] / n), mean[a], n);
  printf("means %.15g %.15g %.15g variances %.15g %.15g %.15g\n", mean[0], mean[1], mean[2],
         variance[0], variance[1], variance[2]);
  free(samples);
  return 0;
}

static long double Edge(uint32_t i, double w) { return (long double)i * w; }

/* One counting pass: the bin from v / w, confirmed by the edges. */
static void Count(const float* samples, uint32_t first, uint32_t drawCount, double w, float* hist,
                  uint32_t bins) {
  memset(hist, 0, bins * sizeof(float));
  /* A zero, negative or non-finite width leaves the counts at 0. */
  if (isfinite(w) && w > 0) {
    const long double low = Edge(0, w), high = Edge(bins, w);
    /* The two axes alternate in samples, so a pass starts at its axis's index and steps by two. */
    for (uint32_t j = first; j < drawCount; j += 2) {
      const float v = samples[j];
      /* A value equal to the top edge is left out, and so is a NaN. */
      if (low > v || !(high > v)) continue;
      /* The quotient may round across an edge, so the loops below move the guess until Edge(i) <=
         v < Edge(i + 1). With w = 0.25, v = 0.6 gives 2.4 and bin 2, from 0.5 to 0.75. The range
         test above guarantees that such a bin exists. */
      const long double guess = v / (long double)w;
      uint32_t i = guess < bins - 1 ? (uint32_t)guess : bins - 1;
      while (i > 0 && Edge(i, w) > v) --i;
      while (!(Edge(i + 1, w) > v)) ++i;
      hist[i] = (float)(hist[i] + 1.0L);
    }
  }
  for (uint32_t i = 0; i < bins; ++i)
    hist[i] = (float)(hist[i] / ((long double)drawCount * 0.5L));
}

/* Scales each array by its own maximum plus minimum, halves the histogram, and returns the sum of
   squared differences. Both extremes must be found before the second loop overwrites the arrays. A
   histogram peak of 0.12 with a lowest bin of 0.08 becomes 0.12 / 0.2 / 2 = 0.3. */
static double Normalise(float* hist, float* theory, uint32_t bins) {
  float hMax = -2147483648.0f, hMin = 2147483648.0f, tMax = hMax, tMin = hMin;
  for (uint32_t i = 0; i < bins; ++i) {
    if (hist[i] > hMax) hMax = hist[i];
    if (!(hist[i] >= hMin)) hMin = hist[i];
    if (theory[i] > tMax) tMax = theory[i];
    if (!(theory[i] >= tMin)) tMin = theory[i];
  }
  const long double hScale = (long double)hMax + hMin, tScale = (long double)tMax + tMin;
  double squares = 0;
  for (uint32_t i = 0; i < bins; ++i) {
    hist[i] = (float)(hist[i] / hScale);
    hist[i] = (float)(hist[i] / 2.0L);
    theory[i] = (float)(theory[i] / tScale);
    long double d = (long double)hist[i] - theory[i];
    squares = (double)(squares + d * d);
  }
  return squares;
}

static int Histogram(long double points, int32_t bins) {
  long double state = Next(kSeed);
  const double n = (double)(int64_t)((uint64_t)Trunc64(points) - 1u);
  const uint32_t drawCount = (uint32_t)Trunc64(n) * 2u;
  float* samples = calloc((size_t)drawCount + 1, sizeof(float));
  float* cells = calloc(4 * (size_t)bins, sizeof(float));
  /* At least two bins are needed, because bins - 1 divides the range below. */
  if (!samples || !cells || bins < 2) return 1;
  double sum[2] = {0, 0}, squares[2] = {0, 0}, mean[2], variance[2];
  float maximum[2] = {-2147483648.0f, -2147483648.0f}, minimum[2] = {2147483648.0f, 2147483648.0f};
  for (uint32_t i = 0; i < drawCount; i += 2) {
    for (int a = 0; a < 2; ++a) {
      state = Next(state);
      float v = (float)state;
      samples[i + a] = v;
      sum[a] = (double)((long double)sum[a] + v);
      if (v > maximum[a]) maximum[a] = v;
      if (!(v >= minimum[a])) minimum[a] = v;
    }
  }
  for (int a = 0; a < 2; ++a) mean[a] = (double)(sum[a] / (long double)n);
  for (uint32_t i = 0; i < drawCount; i += 2) {
    long double vx = samples[i], vz = samples[i + 1];
    squares[0] = (double)(squares[0] + vx * vx);
    squares[1] = (double)(squares[1] + vz * vz);
  }
  for (int a = 0; a < 2; ++a) variance[a] = Variance((double)(squares[a] / (long double)n), mean[a], n);
  double u[2];
  for (int a = 0; a < 2; ++a) {
    /* One block holds four runs of bins floats: histogram then theory for the first axis, then the
       same for the second. With 30 bins the second axis starts at 60 and its theory at 90. */
    float* hist = cells + 2 * a * bins;
    float* theory = hist + bins;
    /* Dividing by bins - 1 leaves room for the maximum, as the top edge is excluded. With extremes
       0 and 0.875 and 8 bins, w is 0.125 and 0.875 falls in bin 7, the last. */
    const double w = (double)(((long double)maximum[a] - minimum[a]) / (bins - 1));
    Count(samples, (uint32_t)a, drawCount, w, hist, (uint32_t)bins);
    for (int32_t i = 0; i < bins; ++i) theory[i] = drawCount > (uint32_t)a ? 0.5f : 0.0f;
    u[a] = (double)(kCi * Normalise(hist, theory, (uint32_t)bins));
  }
  printf("means %.15g %.15g variances %.15g %.15g U %.15g %.15g\n", mean[0], mean[1], variance[0],
         variance[1], u[0], u[1]);
  free(samples);
  free(cells);
  return 0;
}

/* The generator's chain alone, the one serial part of every run: no engine
 * that gives the same values can take less time for as many steps. */
static int Chain(long double steps) {
  long double state = kSeed;
  for (int64_t k = Trunc64(steps); k > 0; --k) state = Next(state);
  printf("state %.21Lg\n", state);
  return 0;
}

int main(int argc, char** argv) {
  __asm__ volatile("fnstcw %0" : "=m"(gNearest));
  gTruncating = (unsigned short)(gNearest | 0x0C00);
  if (argc == 3 && strcmp(argv[1], "chain") == 0) return Chain(strtold(argv[2], NULL));
  if (argc == 4 && strcmp(argv[1], "scatter") == 0)
    return Scatter(strcmp(argv[2], "rayleigh") == 0, strtold(argv[3], NULL));
  if (argc == 4 && strcmp(argv[1], "histogram") == 0)
    return Histogram(strtold(argv[2], NULL), (int32_t)atoi(argv[3]));
  fprintf(stderr, "usage: bench_floor scatter uniform|rayleigh POINTS | histogram POINTS BINS | chain STEPS\n");
  return 2;
}
