// The lanes in vector registers, and the entry points of every kind of lanes.
#include "model/coefficient_lanes.hpp"

#include <initializer_list>

#include "model/lane_arithmetic.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace model {

namespace {

// d^1.5 of the lanes: the quick path, and the exact power where it is not sure.
template <typename L>
void lanes_of_powers(const double* d, double* out) {
  typename L::Mask sure;
  // The quick results go into all lanes first, then the unsure ones are overwritten one by one. d
  // and out must not overlap, since d[l] is read again after this store.
  L::store(out, pow15_quick<L>(L::load(d), sure));
  for (int l = 0; l < L::kWidth; ++l) {
    if (!L::lane(sure, l)) out[l] = pow15(d[l]);
  }
}

// The lanes in plain arithmetic, every step of a term inlined into the loop over the charges.
__attribute__((flatten)) void circles_in_plain_lanes(const double* RI, double RJ, const double* const* cos,
                                                     std::int64_t nQ, const bool* self, double* out) {
  lanes_of_circles<PlainLanes>(RI, RJ, cos, nQ, self, out);
}

#if defined(__x86_64__)
// The target attribute lets a function use these instructions whatever the compiler flags of the
// file are. Such a function can be inlined only into a caller that has the same instructions, so
// the entries carry the target too, and flatten draws in templates such as lanes_of_powers, which
// have no target of their own.
#define RINGINIT_VECTOR_TARGET __attribute__((target("avx2,fma")))
#define RINGINIT_WIDE_TARGET __attribute__((target("avx512f,avx2,fma")))
#define RINGINIT_VECTOR_ENTRY __attribute__((target("avx2,fma"), flatten))
#define RINGINIT_WIDE_ENTRY __attribute__((target("avx512f,avx2,fma"), flatten))

// Four lanes in one AVX2 register. Only ever called from a function of the same target, into
// which it is inlined.
struct VectorLanes {
  static constexpr int kWidth = 4;
  struct V {
    __m256d v;
  };
  struct Mask {
    __m256d m;
  };
  RINGINIT_VECTOR_TARGET static V same(double a) { return {_mm256_set1_pd(a)}; }
  // An unaligned load, since callers pass places such as RI + i.
  RINGINIT_VECTOR_TARGET static V load(const double* in) { return {_mm256_loadu_pd(in)}; }
  // The cosines of each lane lie in a row of their own, so one value is fetched from each. setr
  // puts its first argument in the lowest lane, which makes lane l hold rows[l][k].
  RINGINIT_VECTOR_TARGET static V gather(const double* const* rows, std::int64_t k) {
    return {_mm256_setr_pd(rows[0][k], rows[1][k], rows[2][k], rows[3][k])};
  }
  RINGINIT_VECTOR_TARGET static void store(double* out, V a) { _mm256_storeu_pd(out, a.v); }
  // A chosen lane is -1 as a 64-bit integer, which sets all its bits; movemask and blendv read
  // just the top one.
  RINGINIT_VECTOR_TARGET static Mask where(const bool* m) {
    return {_mm256_castsi256_pd(_mm256_setr_epi64x(m[0] ? -1 : 0, m[1] ? -1 : 0, m[2] ? -1 : 0, m[3] ? -1 : 0))};
  }
  RINGINIT_VECTOR_TARGET static Mask every() { return {_mm256_castsi256_pd(_mm256_set1_epi64x(-1))}; }
  RINGINIT_VECTOR_TARGET static V add(V a, V b) { return {_mm256_add_pd(a.v, b.v)}; }
  RINGINIT_VECTOR_TARGET static V sub(V a, V b) { return {_mm256_sub_pd(a.v, b.v)}; }
  RINGINIT_VECTOR_TARGET static V mul(V a, V b) { return {_mm256_mul_pd(a.v, b.v)}; }
  RINGINIT_VECTOR_TARGET static V div(V a, V b) { return {_mm256_div_pd(a.v, b.v)}; }
  RINGINIT_VECTOR_TARGET static V sqrt(V a) { return {_mm256_sqrt_pd(a.v)}; }
  // This is c - a * b, and fmsub below is a * b - c, each rounded once: the product itself is not
  // rounded before the subtraction.
  RINGINIT_VECTOR_TARGET static V fnmadd(V a, V b, V c) { return {_mm256_fnmadd_pd(a.v, b.v, c.v)}; }
  RINGINIT_VECTOR_TARGET static V fmsub(V a, V b, V c) { return {_mm256_fmsub_pd(a.v, b.v, c.v)}; }
  // c * 2 is exact (and overflows only where x * x has overflowed already), so one fused step
  // gives the bits of a - c * 2.
  RINGINIT_VECTOR_TARGET static V minus_twice(V a, V c) { return {_mm256_fnmadd_pd(c.v, _mm256_set1_pd(2.0), a.v)}; }
  // The ordered comparisons are false in a lane that holds NaN, and being quiet they raise no
  // invalid-operation fault for a quiet NaN.
  RINGINIT_VECTOR_TARGET static Mask equal(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
  RINGINIT_VECTOR_TARGET static Mask at_least(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)}; }
  RINGINIT_VECTOR_TARGET static Mask at_most(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LE_OQ)}; }
  RINGINIT_VECTOR_TARGET static Mask both(Mask a, Mask b) { return {_mm256_and_pd(a.m, b.m)}; }
  // movemask gathers the four top bits, lane 0 lowest, so 0xF means that all four are set.
  RINGINIT_VECTOR_TARGET static bool all(Mask m) { return _mm256_movemask_pd(m.m) == 0xF; }
  RINGINIT_VECTOR_TARGET static bool lane(Mask m, int i) { return (_mm256_movemask_pd(m.m) & (1 << i)) != 0; }
  // blendv takes its second operand where the mask is set, hence no before yes.
  RINGINIT_VECTOR_TARGET static V select(Mask m, V yes, V no) { return {_mm256_blendv_pd(no.v, yes.v, m.m)}; }
};

// Eight lanes in one AVX-512 register, with its mask registers.
struct WideLanes {
  static constexpr int kWidth = 8;
  struct V {
    __m512d v;
  };
  using Mask = __mmask8;
  RINGINIT_WIDE_TARGET static V same(double a) { return {_mm512_set1_pd(a)}; }
  RINGINIT_WIDE_TARGET static V load(const double* in) { return {_mm512_loadu_pd(in)}; }
  RINGINIT_WIDE_TARGET static V gather(const double* const* rows, std::int64_t k) {
    return {_mm512_setr_pd(rows[0][k], rows[1][k], rows[2][k], rows[3][k], rows[4][k], rows[5][k], rows[6][k],
                           rows[7][k])};
  }
  RINGINIT_WIDE_TARGET static void store(double* out, V a) { _mm512_storeu_pd(out, a.v); }
  // Lane l becomes bit l: with only m[0] and m[3] true the mask is 1 + 8 = 9.
  RINGINIT_WIDE_TARGET static Mask where(const bool* m) {
    unsigned bits = 0;
    for (int l = 0; l < 8; ++l) bits |= (m[l] ? 1u : 0u) << l;
    return static_cast<Mask>(bits);
  }
  RINGINIT_WIDE_TARGET static Mask every() { return 0xFF; }
  RINGINIT_WIDE_TARGET static V add(V a, V b) { return {_mm512_add_pd(a.v, b.v)}; }
  RINGINIT_WIDE_TARGET static V sub(V a, V b) { return {_mm512_sub_pd(a.v, b.v)}; }
  RINGINIT_WIDE_TARGET static V mul(V a, V b) { return {_mm512_mul_pd(a.v, b.v)}; }
  RINGINIT_WIDE_TARGET static V div(V a, V b) { return {_mm512_div_pd(a.v, b.v)}; }
  // The square root under a full mask: the same instruction as _mm512_sqrt_pd, whose other form
  // some compilers warn about.
  RINGINIT_WIDE_TARGET static V sqrt(V a) { return {_mm512_mask_sqrt_pd(a.v, 0xFF, a.v)}; }
  RINGINIT_WIDE_TARGET static V fnmadd(V a, V b, V c) { return {_mm512_fnmadd_pd(a.v, b.v, c.v)}; }
  RINGINIT_WIDE_TARGET static V fmsub(V a, V b, V c) { return {_mm512_fmsub_pd(a.v, b.v, c.v)}; }
  RINGINIT_WIDE_TARGET static V minus_twice(V a, V c) { return {_mm512_fnmadd_pd(c.v, _mm512_set1_pd(2.0), a.v)}; }
  RINGINIT_WIDE_TARGET static Mask equal(V a, V b) { return _mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ); }
  RINGINIT_WIDE_TARGET static Mask at_least(V a, V b) { return _mm512_cmp_pd_mask(a.v, b.v, _CMP_GE_OQ); }
  RINGINIT_WIDE_TARGET static Mask at_most(V a, V b) { return _mm512_cmp_pd_mask(a.v, b.v, _CMP_LE_OQ); }
  RINGINIT_WIDE_TARGET static Mask both(Mask a, Mask b) { return static_cast<Mask>(a & b); }
  RINGINIT_WIDE_TARGET static bool all(Mask m) { return m == 0xFF; }
  RINGINIT_WIDE_TARGET static bool lane(Mask m, int i) { return (m >> i & 1) != 0; }
  RINGINIT_WIDE_TARGET static V select(Mask m, V yes, V no) { return {_mm512_mask_blend_pd(m, no.v, yes.v)}; }
};

// Everything the vector lanes call is inlined into these, under the target that has their
// registers.
RINGINIT_VECTOR_ENTRY void circles_in_vectors(const double* RI, double RJ,
                                                                        const double* const* cos, std::int64_t nQ,
                                                                        const bool* self, double* out) {
  lanes_of_circles<VectorLanes>(RI, RJ, cos, nQ, self, out);
}

RINGINIT_WIDE_ENTRY void circles_in_wide_vectors(const double* RI, double RJ,
                                                                           const double* const* cos, std::int64_t nQ,
                                                                           const bool* self, double* out) {
  lanes_of_circles<WideLanes>(RI, RJ, cos, nQ, self, out);
}

RINGINIT_VECTOR_ENTRY void powers_in_vectors(const double* d, double* out) {
  lanes_of_powers<VectorLanes>(d, out);
}

RINGINIT_WIDE_ENTRY void powers_in_wide_vectors(const double* d, double* out) {
  lanes_of_powers<WideLanes>(d, out);
}
#endif

}  // namespace

bool vector_lanes_available() {
#if defined(__x86_64__)
  // Asked at run time, because the vector functions are compiled into every x86-64 build,
  // whichever processor it then runs on.
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

bool wide_lanes_available() {
#if defined(__x86_64__)
  // The wide functions are compiled for AVX2 and FMA as well, and circles_at_one_phase hands what
  // eight lanes leave over to the Vector ones, so all three are required.
  return vector_lanes_available() && __builtin_cpu_supports("avx512f");
#else
  return false;
#endif
}

// The result is never Auto, nor lanes this processor lacks. Vector without its registers becomes
// Portable, which keeps the width of four; Wide steps down to Vector first and then to Portable.
Lanes lanes_in_use(Lanes asked) {
  const Lanes vector = vector_lanes_available() ? Lanes::Vector : Lanes::Portable;
  switch (asked) {
    case Lanes::Single:
    case Lanes::Portable:
      return asked;
    case Lanes::Vector:
      return vector;
    case Lanes::Wide:
      return wide_lanes_available() ? Lanes::Wide : vector;
    case Lanes::Auto:
      break;
  }
  // Auto ends differently from an explicit request: without vector registers it takes one circle
  // at a time, not the four plain lanes.
  if (wide_lanes_available()) return Lanes::Wide;
  return vector_lanes_available() ? Lanes::Vector : Lanes::Single;
}

int lane_width(Lanes lanes) {
  switch (lanes) {
    case Lanes::Single:
      return OneLane::kWidth;
    case Lanes::Wide:
      // WideLanes is defined only for x86-64, so its width stands here as a number that compiles
      // everywhere.
      return 8;
    case Lanes::Auto:
    case Lanes::Portable:
    case Lanes::Vector:
      break;
  }
  // VectorLanes has this width too, but is not defined on other processors.
  return PlainLanes::kWidth;
}

// The processor is not asked again here: Vector and Wide run their instructions straight away,
// which is why lanes must come from lanes_in_use. RI, cos, self and out need lane_width(lanes)
// entries each; Single uses just the first.
void side_by_side(Lanes lanes, const double* RI, double RJ, const double* const* cos, const bool* self,
                  std::int64_t nQ, double* out) {
  switch (lanes) {
#if defined(__x86_64__)
    case Lanes::Vector:
      circles_in_vectors(RI, RJ, cos, nQ, self, out);
      return;
    case Lanes::Wide:
      circles_in_wide_vectors(RI, RJ, cos, nQ, self, out);
      return;
#endif
    case Lanes::Single:
      out[0] = one_circle(RI[0], RJ, cos[0], nQ, self[0]);
      return;
    default:
      circles_in_plain_lanes(RI, RJ, cos, nQ, self, out);
      return;
  }
}

void circles_at_one_phase(Lanes lanes, const double* RI, std::int64_t n, double RJ, const double* cos,
                          std::int64_t nQ, double* out) {
  // Every lane reads the same cosines, so the row pointers are all equal; eight suffice for the
  // widest lanes, and four lanes use the first four. self is false throughout because J is not
  // among these circles.
  const double* rows[8] = {cos, cos, cos, cos, cos, cos, cos, cos};
  const bool self[8] = {};
  std::int64_t i = 0;
  // With Wide and n = 15, the first pass takes circles 0 to 7, the second takes 8 to 11 in four
  // lanes, and the last loop does 12 to 14 singly.
  for (const Lanes taken : {lanes, Lanes::Vector}) {
    const int width = lane_width(taken);
    // Single has nothing to take side by side, so the last loop does all n circles.
    if (width == 1) break;
    for (; i + width <= n; i += width) side_by_side(taken, RI + i, RJ, rows, self, nQ, out + i);
    // Four lanes leave at most three circles over, too few for a second pass.
    if (lanes != Lanes::Wide) break;
  }
  for (; i < n; ++i) out[i] = one_circle(RI[i], RJ, cos, nQ, false);
}

// As in side_by_side, lanes must come from lanes_in_use. d and out must not overlap, because a
// lane the quick path is unsure of reads d again after out is written.
void powers_side_by_side(Lanes lanes, const double* d, double* out) {
  switch (lanes) {
#if defined(__x86_64__)
    case Lanes::Vector:
      powers_in_vectors(d, out);
      return;
    case Lanes::Wide:
      powers_in_wide_vectors(d, out);
      return;
#endif
    case Lanes::Single:
      out[0] = pow15(d[0]);
      return;
    default:
      lanes_of_powers<PlainLanes>(d, out);
      return;
  }
}

}  // namespace model
