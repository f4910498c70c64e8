// The vectors' logarithm is the C library's vector one (libmvec), documented
// within 4 ulp, 2^-50 relative: the shortcut's reasoning (rayleigh.h) holds
// with it as it does with the scalar log's 1 ulp. There the state's own
// rounding to double moves the logarithm by up to 2^-45 relative, so
// 2^-45 + 2^-50 relative, halved by the root, plus the root's and sigma's
// roundings, puts v within 2^-45.9 of the exact value, and the extended
// sequence (within 2^-62) stays inside v (1 -+ 2^-44): the same test decides
// the same floats, and the values it cannot decide take the x87 sequence.
// The tests check the vector logarithm's bound on this processor.
#include "stats/rayleigh_values.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "stats/distributions/rayleigh.h"

#if !GLIMBO_SOFT_EXTENDED && defined(__x86_64__) && defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#define GLIMBO_VECTOR_LOG 1
#include <immintrin.h>
#else
#define GLIMBO_VECTOR_LOG 0
#endif

namespace glimbo::stats {
namespace {

// Values worked on together: the states' doubles and their logarithms stay
// in the first-level cache.
constexpr uint32_t kBlock = 64;

void OneByOne(const Extended* states, uint32_t count, uint32_t stride, int32_t sigma, float* cells) {
  const LawScale scale = ScaleOf(sigma);
  for (uint32_t k = 0; k < count; ++k) cells[std::size_t{k} * stride] = RayleighValue(states[std::size_t{k} * stride], scale);
}

}  // namespace

#if GLIMBO_VECTOR_LOG
}  // namespace glimbo::stats

// libmvec's logarithms of 8 (AVX-512) and 4 (AVX2) doubles, by the vector
// function ABI's names. The target attributes let both GCC and clang pass
// the vectors in registers while the file itself is built for any x86-64.
extern "C" __attribute__((target("avx2,fma,avx512f"))) __m512d _ZGVeN8v_log(__m512d);
extern "C" __attribute__((target("avx2,fma"))) __m256d _ZGVdN4v_log(__m256d);

namespace glimbo::stats {
namespace {

// The range of the states the shortcut takes, checked on their doubles:
// strictly inside its ends, a double's state lies inside them too (the
// rounding to double is monotone and keeps the ends); a state whose
// double is an end, or outside, takes the extended sequence, which is the
// shortcut's float wherever the shortcut is sure.
// GCC 12 takes the AVX-512 intrinsics' deliberately undefined pass-through
// operand for an uninitialised variable.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// v = sqrt(-2 ln) sigma and the floats of v (1 -+ margin), as the scalar
// shortcut rounds them: low into `low`; bit k of the result set where
// value k is sure (a state in range, both floats one).
__attribute__((target("avx2,fma,avx512f,avx512dq,avx512vl"))) uint64_t Avx512Block(const double* doubles,
                                                                                     uint32_t count, double sigma,
                                                                                     float* low) {
  const __m512d minusTwo = _mm512_set1_pd(-2.0), scale = _mm512_set1_pd(sigma);
  const __m512d down = _mm512_set1_pd(1 - kRayleighSureMargin), up = _mm512_set1_pd(1 + kRayleighSureMargin);
  const __m512d lowest = _mm512_set1_pd(kRayleighSureLowest), highest = _mm512_set1_pd(kRayleighSureHighest);
  const __m512d half = _mm512_set1_pd(0.5);
  uint64_t sure = 0;
  for (uint32_t k = 0; k < count; k += 8) {
    const __m512d d = _mm512_loadu_pd(doubles + k);
    const __mmask8 in = _mm512_cmp_pd_mask(d, lowest, _CMP_GT_OQ) & _mm512_cmp_pd_mask(d, highest, _CMP_LT_OQ);
    // Outside the range a harmless 0.5 for the logarithm.
    const __m512d ln = _ZGVeN8v_log(_mm512_mask_blend_pd(in, half, d));
    const __m512d v = _mm512_mul_pd(_mm512_sqrt_pd(_mm512_mul_pd(minusTwo, ln)), scale);
    const __m256 lo = _mm512_cvtpd_ps(_mm512_mul_pd(v, down)), hi = _mm512_cvtpd_ps(_mm512_mul_pd(v, up));
    _mm256_storeu_ps(low + k, lo);
    sure |= uint64_t{static_cast<uint8_t>(_mm256_cmp_ps_mask(lo, hi, _CMP_EQ_OQ) & in)} << k;
  }
  return sure;
}

#pragma GCC diagnostic pop

__attribute__((target("avx2,fma"))) uint64_t Avx2Block(const double* doubles, uint32_t count, double sigma,
                                                       float* low) {
  const __m256d minusTwo = _mm256_set1_pd(-2.0), scale = _mm256_set1_pd(sigma);
  const __m256d down = _mm256_set1_pd(1 - kRayleighSureMargin), up = _mm256_set1_pd(1 + kRayleighSureMargin);
  const __m256d lowest = _mm256_set1_pd(kRayleighSureLowest), highest = _mm256_set1_pd(kRayleighSureHighest);
  const __m256d half = _mm256_set1_pd(0.5);
  uint64_t sure = 0;
  for (uint32_t k = 0; k < count; k += 4) {
    const __m256d d = _mm256_loadu_pd(doubles + k);
    const __m256d in = _mm256_and_pd(_mm256_cmp_pd(d, lowest, _CMP_GT_OQ), _mm256_cmp_pd(d, highest, _CMP_LT_OQ));
    const __m256d ln = _ZGVdN4v_log(_mm256_blendv_pd(half, d, in));
    const __m256d v = _mm256_mul_pd(_mm256_sqrt_pd(_mm256_mul_pd(minusTwo, ln)), scale);
    const __m128 lo = _mm256_cvtpd_ps(_mm256_mul_pd(v, down)), hi = _mm256_cvtpd_ps(_mm256_mul_pd(v, up));
    _mm_storeu_ps(low + k, lo);
    const int same = _mm_movemask_ps(_mm_cmpeq_ps(lo, hi)) & _mm256_movemask_pd(in);
    sure |= uint64_t{static_cast<unsigned>(same)} << k;
  }
  return sure;
}

__attribute__((target("avx2,fma,avx512f"))) void Avx512Logs(const double* doubles, uint32_t count, double* logs) {
  for (uint32_t k = 0; k < count; k += 8) _mm512_storeu_pd(logs + k, _ZGVeN8v_log(_mm512_loadu_pd(doubles + k)));
}

__attribute__((target("avx2,fma"))) void Avx2Logs(const double* doubles, uint32_t count, double* logs) {
  for (uint32_t k = 0; k < count; k += 4) _mm256_storeu_pd(logs + k, _ZGVdN4v_log(_mm256_loadu_pd(doubles + k)));
}

}  // namespace

bool RayleighValuesVectorised(VectorUnit unit) { return unit == VectorUnit::Avx512 || unit == VectorUnit::Avx2; }

void VectorLogs(const double* doubles, uint32_t count, double* logs, VectorUnit unit) {
  if (unit == VectorUnit::Avx512) return Avx512Logs(doubles, count, logs);
  if (unit == VectorUnit::Avx2) return Avx2Logs(doubles, count, logs);
  for (uint32_t k = 0; k < count; ++k) logs[k] = std::log(doubles[k]);
}

void RayleighValues(const Extended* states, uint32_t count, uint32_t stride, int32_t sigma, float* cells,
                    VectorUnit unit) {
  if (!RayleighValuesVectorised(unit)) return OneByOne(states, count, stride, sigma, cells);
  static_assert(kBlock == 64, "a block's sure values are the bits of one 64-bit word");
  alignas(64) double doubles[kBlock];
  alignas(64) float low[kBlock];
  const LawScale scale = ScaleOf(sigma);
  for (uint32_t first = 0; first < count; first += kBlock) {
    const uint32_t n = std::min(kBlock, count - first);
    const Extended* blockStates = states + std::size_t{first} * stride;
    float* blockCells = cells + std::size_t{first} * stride;
    for (uint32_t k = 0; k < n; ++k) doubles[k] = static_cast<double>(blockStates[std::size_t{k} * stride]);
    // Whole vectors: the lanes past the block's end are left out of range.
    const uint32_t whole = (n + 7) / 8 * 8;
    std::fill(doubles + n, doubles + whole, 0.0);
    const uint64_t sure = unit == VectorUnit::Avx512 ? Avx512Block(doubles, whole, static_cast<double>(sigma), low)
                                                     : Avx2Block(doubles, whole, static_cast<double>(sigma), low);
    if (stride == 1) {
      std::copy(low, low + n, blockCells);
    } else {
      for (uint32_t k = 0; k < n; ++k) blockCells[std::size_t{k} * stride] = low[k];
    }
    // The few values the shortcut is not sure of, and the states outside
    // its range, by the extended sequence.
    for (uint64_t unsure = ~sure & (n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1); unsure != 0;
         unsure &= unsure - 1) {
      const std::size_t at = static_cast<std::size_t>(std::countr_zero(unsure)) * stride;
      blockCells[at] = ExtendedRayleighValue(blockStates[at], scale);
    }
  }
}

#else

bool RayleighValuesVectorised(VectorUnit) { return false; }

void VectorLogs(const double* doubles, uint32_t count, double* logs, VectorUnit) {
  for (uint32_t k = 0; k < count; ++k) logs[k] = std::log(doubles[k]);
}

void RayleighValues(const Extended* states, uint32_t count, uint32_t stride, int32_t sigma, float* cells,
                    VectorUnit) {
  OneByOne(states, count, stride, sigma, cells);
}

#endif

}  // namespace glimbo::stats
