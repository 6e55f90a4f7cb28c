#pragma once
// Lanes of doubles side by side, so that a loop of arithmetic is written once, as a template
// over the lane type, and runs in plain arithmetic or in whatever vector registers the
// processor has. Every lane type offers the same operations under the same names:
//
//   One     one lane in plain arithmetic: the particles left over after the last full block
//   Plain   four lanes in plain arithmetic, one after the other, on any processor
//   Sse2    four lanes as two SSE2 registers (every x86-64 processor has them)
//   Avx2    four lanes in one AVX2 register, with fused multiply-add
//   Avx512  eight lanes in one AVX-512 register, with fused multiply-add
//
// The four-lane types go through the same IEEE operations lane by lane: a body that keeps to
// add, sub, mul, div, sqrt, abs and zero_where gives the same bits in each. mul_add is fused
// in Avx2 and Avx512 only (one rounding), and sum adds the lanes in an order of its own: a body
// that uses them gives results that agree to rounding, not bit for bit.
//
// The vector types' operations carry the target of their instructions. A kernel runs on them
// from a function of the same target that inlines everything it calls (`flatten`), chosen at
// run time where the processor has the instructions (available()). A caller names the lane types
// by Lanes, which it may ask for by name.
#include <cmath>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#define SNAPSHOT_LANES_X86 1
#define SNAPSHOT_AVX2_TARGET __attribute__((target("avx2,fma")))
#define SNAPSHOT_AVX512_TARGET __attribute__((target("avx512f")))
#endif

namespace snapshot {

// The lanes a kernel may run in, as a caller chooses them: Plain, Sse2, Avx2 or Avx512.
enum class Lanes { plain, sse2, avx2, avx512 };

// Whether this processor has them, the widest it has, and their name ("AVX2").
bool available(Lanes lanes);
Lanes widest_lanes();
const char* lanes_name(Lanes lanes);

}  // namespace snapshot

namespace snapshot::lanes {

struct One {
  static constexpr std::size_t width = 1;
  using V = double;
  using Mask = bool;
  static bool available() { return true; }
  static V same(double a) { return a; }
  static V load(const double* p) { return *p; }
  static void store(double* p, V a) { *p = a; }
  static V add(V a, V b) { return a + b; }
  static V sub(V a, V b) { return a - b; }
  static V mul(V a, V b) { return a * b; }
  static V div(V a, V b) { return a / b; }
  static V sqrt(V a) { return std::sqrt(a); }
  static V abs(V a) { return std::fabs(a); }
  static V mul_add(V a, V b, V c) { return a * b + c; }
  static Mask equal(V a, V b) { return a == b; }
  // 0 where the mask is set, `a` elsewhere.
  static V zero_where(Mask m, V a) { return m ? 0.0 : a; }
  static double sum(V a) { return a; }
};

struct Plain {
  static constexpr std::size_t width = 4;
  struct V {
    double l[4];
  };
  struct Mask {
    bool l[4];
  };
  static bool available() { return true; }
  static V same(double a) { return {{a, a, a, a}}; }
  static V load(const double* p) { return {{p[0], p[1], p[2], p[3]}}; }
  static void store(double* p, V a) {
    for (int i = 0; i < 4; ++i) p[i] = a.l[i];
  }
  template <typename Op>
  static V each(V a, V b, Op op) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = op(a.l[i], b.l[i]);
    return r;
  }
  static V add(V a, V b) { return each(a, b, [](double x, double y) { return x + y; }); }
  static V sub(V a, V b) { return each(a, b, [](double x, double y) { return x - y; }); }
  static V mul(V a, V b) { return each(a, b, [](double x, double y) { return x * y; }); }
  static V div(V a, V b) { return each(a, b, [](double x, double y) { return x / y; }); }
  static V sqrt(V a) { return each(a, a, [](double x, double) { return std::sqrt(x); }); }
  static V abs(V a) { return each(a, a, [](double x, double) { return std::fabs(x); }); }
  static V mul_add(V a, V b, V c) { return add(mul(a, b), c); }
  static Mask equal(V a, V b) {
    Mask m;
    for (int i = 0; i < 4; ++i) m.l[i] = a.l[i] == b.l[i];
    return m;
  }
  static V zero_where(Mask m, V a) {
    for (int i = 0; i < 4; ++i) a.l[i] = m.l[i] ? 0.0 : a.l[i];
    return a;
  }
  static double sum(V a) { return (a.l[0] + a.l[1]) + (a.l[2] + a.l[3]); }
};

#ifdef SNAPSHOT_LANES_X86

struct Sse2 {
  static constexpr std::size_t width = 4;
  struct V {
    __m128d lo, hi;
  };
  using Mask = V;  // every bit set in the lanes where it holds
  static bool available() { return true; }
  static V same(double a) { return {_mm_set1_pd(a), _mm_set1_pd(a)}; }
  static V load(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
  static void store(double* p, V a) {
    _mm_storeu_pd(p, a.lo);
    _mm_storeu_pd(p + 2, a.hi);
  }
  static V add(V a, V b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
  static V sub(V a, V b) { return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)}; }
  static V mul(V a, V b) { return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)}; }
  static V div(V a, V b) { return {_mm_div_pd(a.lo, b.lo), _mm_div_pd(a.hi, b.hi)}; }
  static V sqrt(V a) { return {_mm_sqrt_pd(a.lo), _mm_sqrt_pd(a.hi)}; }
  static V abs(V a) {
    const __m128d sign = _mm_set1_pd(-0.0);
    return {_mm_andnot_pd(sign, a.lo), _mm_andnot_pd(sign, a.hi)};
  }
  static V mul_add(V a, V b, V c) { return add(mul(a, b), c); }
  static Mask equal(V a, V b) { return {_mm_cmpeq_pd(a.lo, b.lo), _mm_cmpeq_pd(a.hi, b.hi)}; }
  static V zero_where(Mask m, V a) { return {_mm_andnot_pd(m.lo, a.lo), _mm_andnot_pd(m.hi, a.hi)}; }
  static double sum(V a) {
    double l[4];
    store(l, a);
    return (l[0] + l[1]) + (l[2] + l[3]);
  }
};

struct Avx2 {
  static constexpr std::size_t width = 4;
  struct V {
    __m256d v;
  };
  using Mask = V;
  static bool available() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }
  SNAPSHOT_AVX2_TARGET static V same(double a) { return {_mm256_set1_pd(a)}; }
  SNAPSHOT_AVX2_TARGET static V load(const double* p) { return {_mm256_loadu_pd(p)}; }
  SNAPSHOT_AVX2_TARGET static void store(double* p, V a) { _mm256_storeu_pd(p, a.v); }
  SNAPSHOT_AVX2_TARGET static V add(V a, V b) { return {_mm256_add_pd(a.v, b.v)}; }
  SNAPSHOT_AVX2_TARGET static V sub(V a, V b) { return {_mm256_sub_pd(a.v, b.v)}; }
  SNAPSHOT_AVX2_TARGET static V mul(V a, V b) { return {_mm256_mul_pd(a.v, b.v)}; }
  SNAPSHOT_AVX2_TARGET static V div(V a, V b) { return {_mm256_div_pd(a.v, b.v)}; }
  SNAPSHOT_AVX2_TARGET static V sqrt(V a) { return {_mm256_sqrt_pd(a.v)}; }
  SNAPSHOT_AVX2_TARGET static V abs(V a) { return {_mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v)}; }
  SNAPSHOT_AVX2_TARGET static V mul_add(V a, V b, V c) { return {_mm256_fmadd_pd(a.v, b.v, c.v)}; }
  SNAPSHOT_AVX2_TARGET static Mask equal(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
  SNAPSHOT_AVX2_TARGET static V zero_where(Mask m, V a) { return {_mm256_andnot_pd(m.v, a.v)}; }
  SNAPSHOT_AVX2_TARGET static double sum(V a) {
    __m128d half = _mm_add_pd(_mm256_castpd256_pd128(a.v), _mm256_extractf128_pd(a.v, 1));
    return _mm_cvtsd_f64(_mm_add_sd(half, _mm_unpackhi_pd(half, half)));
  }
};

struct Avx512 {
  static constexpr std::size_t width = 8;
  struct V {
    __m512d v;
  };
  using Mask = __mmask8;
  static bool available() { return __builtin_cpu_supports("avx512f"); }
  SNAPSHOT_AVX512_TARGET static V same(double a) { return {_mm512_set1_pd(a)}; }
  SNAPSHOT_AVX512_TARGET static V load(const double* p) { return {_mm512_loadu_pd(p)}; }
  SNAPSHOT_AVX512_TARGET static void store(double* p, V a) { _mm512_storeu_pd(p, a.v); }
  SNAPSHOT_AVX512_TARGET static V add(V a, V b) { return {_mm512_add_pd(a.v, b.v)}; }
  SNAPSHOT_AVX512_TARGET static V sub(V a, V b) { return {_mm512_sub_pd(a.v, b.v)}; }
  SNAPSHOT_AVX512_TARGET static V mul(V a, V b) { return {_mm512_mul_pd(a.v, b.v)}; }
  SNAPSHOT_AVX512_TARGET static V div(V a, V b) { return {_mm512_div_pd(a.v, b.v)}; }
  // The masked forms: the plain ones start from an undefined register, which GCC 12 warns about.
  SNAPSHOT_AVX512_TARGET static V sqrt(V a) { return {_mm512_maskz_sqrt_pd(static_cast<__mmask8>(0xFF), a.v)}; }
  SNAPSHOT_AVX512_TARGET static V abs(V a) { return {_mm512_abs_pd(a.v)}; }
  SNAPSHOT_AVX512_TARGET static V mul_add(V a, V b, V c) { return {_mm512_fmadd_pd(a.v, b.v, c.v)}; }
  SNAPSHOT_AVX512_TARGET static Mask equal(V a, V b) { return _mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ); }
  SNAPSHOT_AVX512_TARGET static V zero_where(Mask m, V a) {
    return {_mm512_maskz_mov_pd(static_cast<__mmask8>(~m), a.v)};
  }
  SNAPSHOT_AVX512_TARGET static double sum(V a) {
    double l[8];
    _mm512_storeu_pd(l, a.v);
    return ((l[0] + l[1]) + (l[2] + l[3])) + ((l[4] + l[5]) + (l[6] + l[7]));
  }
};

#endif

}  // namespace snapshot::lanes
