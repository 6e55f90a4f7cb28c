// The lanes of four: one body of arithmetic over two kinds of lanes, plain and vector.
#include "model/coefficient_lanes.hpp"

#include <cmath>

#include "model/power.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace model {

namespace {

// The four lanes in plain arithmetic, one after the other. Comparisons are the quiet ones, as
// in the vector registers: a NaN compares unequal without raising the invalid operation.
struct PlainLanes {
  struct V {
    double l[4];
  };
  struct Mask {
    bool l[4];
  };
  static V same(double a) { return {{a, a, a, a}}; }
  static V of(double a, double b, double c, double d) { return {{a, b, c, d}}; }
  static Mask where(bool a, bool b, bool c, bool d) { return {{a, b, c, d}}; }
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
  // c - a * b and a * b - c, each rounded once.
  static V fnmadd(V a, V b, V c) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = std::fma(-a.l[i], b.l[i], c.l[i]);
    return r;
  }
  static V fmsub(V a, V b, V c) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = std::fma(a.l[i], b.l[i], -c.l[i]);
    return r;
  }
  template <typename Test>
  static Mask test(V a, V b, Test t) {
    Mask m;
    for (int i = 0; i < 4; ++i) m.l[i] = t(a.l[i], b.l[i]);
    return m;
  }
  static Mask equal(V a, V b) { return test(a, b, [](double x, double y) { return x == y; }); }
  static Mask at_least(V a, V b) { return test(a, b, [](double x, double y) { return std::isgreaterequal(x, y); }); }
  static Mask at_most(V a, V b) { return test(a, b, [](double x, double y) { return std::islessequal(x, y); }); }
  static Mask both(Mask a, Mask b) { return {{a.l[0] && b.l[0], a.l[1] && b.l[1], a.l[2] && b.l[2], a.l[3] && b.l[3]}}; }
  static bool all(Mask m) { return m.l[0] && m.l[1] && m.l[2] && m.l[3]; }
  static bool lane(Mask m, int i) { return m.l[i]; }
  static V select(Mask m, V yes, V no) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = m.l[i] ? yes.l[i] : no.l[i];
    return r;
  }
  static void store(double* out, V a) {
    for (int i = 0; i < 4; ++i) out[i] = a.l[i];
  }
  static V load(const double* in) { return {{in[0], in[1], in[2], in[3]}}; }
};

#if defined(__x86_64__)
#define RINGINIT_VECTOR_TARGET __attribute__((target("avx2,fma")))
// The four lanes in one vector register. Only ever called from a function of the same target,
// into which it is inlined.
struct VectorLanes {
  struct V {
    __m256d v;
  };
  struct Mask {
    __m256d m;
  };
  RINGINIT_VECTOR_TARGET static V same(double a) { return {_mm256_set1_pd(a)}; }
  RINGINIT_VECTOR_TARGET static V of(double a, double b, double c, double d) { return {_mm256_setr_pd(a, b, c, d)}; }
  RINGINIT_VECTOR_TARGET static Mask where(bool a, bool b, bool c, bool d) {
    return {_mm256_castsi256_pd(_mm256_setr_epi64x(a ? -1 : 0, b ? -1 : 0, c ? -1 : 0, d ? -1 : 0))};
  }
  RINGINIT_VECTOR_TARGET static V add(V a, V b) { return {_mm256_add_pd(a.v, b.v)}; }
  RINGINIT_VECTOR_TARGET static V sub(V a, V b) { return {_mm256_sub_pd(a.v, b.v)}; }
  RINGINIT_VECTOR_TARGET static V mul(V a, V b) { return {_mm256_mul_pd(a.v, b.v)}; }
  RINGINIT_VECTOR_TARGET static V div(V a, V b) { return {_mm256_div_pd(a.v, b.v)}; }
  RINGINIT_VECTOR_TARGET static V sqrt(V a) { return {_mm256_sqrt_pd(a.v)}; }
  RINGINIT_VECTOR_TARGET static V fnmadd(V a, V b, V c) { return {_mm256_fnmadd_pd(a.v, b.v, c.v)}; }
  RINGINIT_VECTOR_TARGET static V fmsub(V a, V b, V c) { return {_mm256_fmsub_pd(a.v, b.v, c.v)}; }
  RINGINIT_VECTOR_TARGET static Mask equal(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
  RINGINIT_VECTOR_TARGET static Mask at_least(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)}; }
  RINGINIT_VECTOR_TARGET static Mask at_most(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LE_OQ)}; }
  RINGINIT_VECTOR_TARGET static Mask both(Mask a, Mask b) { return {_mm256_and_pd(a.m, b.m)}; }
  RINGINIT_VECTOR_TARGET static bool all(Mask m) { return _mm256_movemask_pd(m.m) == 0xF; }
  RINGINIT_VECTOR_TARGET static bool lane(Mask m, int i) { return (_mm256_movemask_pd(m.m) & (1 << i)) != 0; }
  RINGINIT_VECTOR_TARGET static V select(Mask m, V yes, V no) { return {_mm256_blendv_pd(no.v, yes.v, m.m)}; }
  RINGINIT_VECTOR_TARGET static void store(double* out, V a) { _mm256_storeu_pd(out, a.v); }
  RINGINIT_VECTOR_TARGET static V load(const double* in) { return {_mm256_loadu_pd(in)}; }
};
#endif

// d^1.5 of four lanes: d * sqrt(d) with its two exact corrections, as pow15 forms it. Where the
// sum is too near a rounding boundary to be sure, or d lies outside the plain range, the lane is
// taken by pow15 itself: both are then the correctly rounded power.
template <typename L>
typename L::V pow15_lanes(typename L::V d) {
  const auto s = L::sqrt(d);
  const auto r = L::fnmadd(s, s, d);
  const auto hi = L::mul(d, s);
  const auto e = L::fmsub(d, s, hi);
  const auto lo = L::add(e, L::mul(d, L::div(r, L::add(s, s))));
  auto t = L::add(hi, lo);
  const auto eps = L::mul(hi, L::same(0x1p-93));
  const auto up = L::add(hi, L::add(lo, eps));
  const auto down = L::add(hi, L::sub(lo, eps));
  const auto sure = L::both(L::equal(up, down),
                            L::both(L::at_least(d, L::same(0x1p-600)), L::at_most(d, L::same(0x1p600))));
  if (!L::all(sure)) {
    double lanes[4], values[4];
    L::store(lanes, d);
    L::store(values, t);
    for (int l = 0; l < 4; ++l) {
      if (!L::lane(sure, l)) values[l] = pow15(lanes[l]);
    }
    t = L::load(values);
  }
  return t;
}

// The four circles of a chunk; lane l takes its cosine of charge K from cos[l][K - 1], and all
// four from cos[0] when they share one group.
template <typename L>
void four_coefficients(const ModelState& s, std::int64_t J, const Chunk& chunk, const double* const cos[4],
                       bool shared, double* row) {
  const std::int64_t nQ = s.par.nQ;
  const std::int64_t* I = chunk.circle;
  const auto x = L::div(L::of(s.R(I[0]), s.R(I[1]), s.R(I[2]), s.R(I[3])), L::same(s.R(J)));
  const auto one = L::same(1.0), two = L::same(2.0);
  const auto xx1 = L::add(L::mul(x, x), one);
  const auto self = L::where(I[0] == J, I[1] == J, I[2] == J, I[3] == J);
  auto A = L::same(0.0);
  for (std::int64_t K = 1; K <= nQ; ++K) {
    const std::int64_t k = K - 1;
    auto C = shared ? L::same(cos[0][k]) : L::of(cos[0][k], cos[1][k], cos[2][k], cos[3][k]);
    if (K == 1) C = L::select(self, L::same(kCosPi), C);
    const auto c = L::mul(C, x);
    const auto den = L::sub(xx1, L::mul(c, two));
    auto f = L::div(L::sub(one, c), pow15_lanes<L>(den));
    if (K == 1) f = L::select(self, L::same(0.0), f);
    A = L::add(A, f);
  }
  double out[4];
  L::store(out, A);
  for (int l = 0; l < 4; ++l) row[I[l] - 1] = out[l];
}

template <typename L>
void chunks_of_four(const ModelState& s, std::int64_t J, std::span<const Chunk> chunks, const double* cosines,
                    std::int64_t stride, double* row) {
  for (const Chunk& chunk : chunks) {
    const double* cos[4];
    for (int l = 0; l < 4; ++l) cos[l] = cosines + chunk.group[l] * stride;
    const bool shared = chunk.group[0] == chunk.group[1] && chunk.group[0] == chunk.group[2] &&
                        chunk.group[0] == chunk.group[3];
    four_coefficients<L>(s, J, chunk, cos, shared, row);
  }
}

#if defined(__x86_64__)
// Everything the vector lanes call is inlined here, under the target that has their registers.
RINGINIT_VECTOR_TARGET __attribute__((flatten)) void chunks_in_vectors(const ModelState& s, std::int64_t J,
                                                                       std::span<const Chunk> chunks,
                                                                       const double* cosines, std::int64_t stride,
                                                                       double* row) {
  chunks_of_four<VectorLanes>(s, J, chunks, cosines, stride, row);
}
#endif

}  // namespace

bool vector_lanes_available() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

Lanes lanes_in_use(Lanes asked) {
  switch (asked) {
    case Lanes::Single:
    case Lanes::Portable:
      return asked;
    case Lanes::Vector:
      return vector_lanes_available() ? Lanes::Vector : Lanes::Portable;
    case Lanes::Auto:
      break;
  }
  return vector_lanes_available() ? Lanes::Vector : Lanes::Single;
}

void four_at_a_time(const ModelState& s, std::int64_t J, std::span<const Chunk> chunks, const double* cosines,
                    std::int64_t stride, Lanes lanes, double* row) {
#if defined(__x86_64__)
  if (lanes == Lanes::Vector) {
    chunks_in_vectors(s, J, chunks, cosines, stride, row);
    return;
  }
#endif
  chunks_of_four<PlainLanes>(s, J, chunks, cosines, stride, row);
}

}  // namespace model
