#include "model/coefficient_rows.hpp"

#include <cmath>
#include <cstring>

#include "model/power.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace model {

double reference_row(const ModelState& s, std::int64_t J, double* row) {
  const std::int64_t nC = s.par.nC;
  double As = 0.0;
  const std::int64_t nQ = s.par.nQ;
  for (std::int64_t I = 1; I <= nC; ++I) {
    double A = 0.0;
    const double x = s.R(I) / s.R(J);
    for (std::int64_t K = 1; K <= nQ; ++K) {
      // The first charge of circle J does not push itself: its term is taken at the
      // opposite side of the circle, where it stays finite, and then dropped.
      const bool self = K == 1 && I == J;
      double dph = s.phi(I, K) - s.phi(J, 1);
      if (self) dph = s.pi;
      const double c = std::cos(dph) * x;
      double f = (1.0 - c) / pow15(((x * x) + 1.0) - c * 2.0);
      if (self) f = 0.0;
      A = A + f;
    }
    row[I - 1] = A;
    As = As + row[I - 1];
  }
  return As;
}

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool cpu_has_vector_lanes() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

// cos(pi) is -1 exactly: the self term is formed with it and then dropped.
constexpr double kCosPi = -1.0;

// One circle I: the terms of row J from the cosines of its group.
double single_coefficient(const ModelState& s, std::int64_t J, std::int64_t I, const double* cosines) {
  const std::int64_t nQ = s.par.nQ;
  double A = 0.0;
  const double x = s.R(I) / s.R(J);
  for (std::int64_t K = 1; K <= nQ; ++K) {
    const bool self = K == 1 && I == J;
    const double c = (self ? kCosPi : cosines[K - 1]) * x;
    double f = (1.0 - c) / pow15(((x * x) + 1.0) - c * 2.0);
    if (self) f = 0.0;
    A = A + f;
  }
  return A;
}

#if defined(__x86_64__)
// d^1.5 of four lanes: d * sqrt(d) with its two exact corrections, as pow15 forms it. Where the
// sum is too near a rounding boundary to be sure, or d lies outside the plain range, the lane is
// taken by pow15 itself: both are then the correctly rounded power.
__attribute__((target("avx2,fma"))) __m256d pow15_lanes(__m256d d) {
  const __m256d s = _mm256_sqrt_pd(d);
  const __m256d r = _mm256_fnmadd_pd(s, s, d);
  const __m256d hi = _mm256_mul_pd(d, s);
  const __m256d e = _mm256_fmsub_pd(d, s, hi);
  const __m256d lo = _mm256_add_pd(e, _mm256_mul_pd(d, _mm256_div_pd(r, _mm256_add_pd(s, s))));
  __m256d t = _mm256_add_pd(hi, lo);
  const __m256d eps = _mm256_mul_pd(hi, _mm256_set1_pd(0x1p-93));
  const __m256d up = _mm256_add_pd(hi, _mm256_add_pd(lo, eps));
  const __m256d down = _mm256_add_pd(hi, _mm256_sub_pd(lo, eps));
  __m256d sure = _mm256_cmp_pd(up, down, _CMP_EQ_OQ);
  sure = _mm256_and_pd(sure, _mm256_cmp_pd(d, _mm256_set1_pd(0x1p-600), _CMP_GE_OQ));
  sure = _mm256_and_pd(sure, _mm256_cmp_pd(d, _mm256_set1_pd(0x1p600), _CMP_LE_OQ));
  const int mask = _mm256_movemask_pd(sure);
  if (mask != 0xF) {
    alignas(32) double lanes[4], values[4];
    _mm256_store_pd(lanes, d);
    _mm256_store_pd(values, t);
    for (int l = 0; l < 4; ++l) {
      if ((mask & (1 << l)) == 0) values[l] = pow15(lanes[l]);
    }
    t = _mm256_load_pd(values);
  }
  return t;
}

// Four circles of row J side by side; lane l takes its cosine of charge K from cos[l][K - 1].
__attribute__((target("avx2,fma"))) void four_coefficients(const ModelState& s, std::int64_t J,
                                                           const RowPlan::Chunk& chunk, const double* const cos[4],
                                                           bool shared, double* row) {
  const std::int64_t nQ = s.par.nQ;
  const __m256d rJ = _mm256_set1_pd(s.R(J));
  const __m256d x = _mm256_div_pd(_mm256_setr_pd(s.R(chunk.circle[0]), s.R(chunk.circle[1]),
                                                 s.R(chunk.circle[2]), s.R(chunk.circle[3])),
                                  rJ);
  const __m256d one = _mm256_set1_pd(1.0), two = _mm256_set1_pd(2.0);
  const __m256d xx1 = _mm256_add_pd(_mm256_mul_pd(x, x), one);
  const __m256d self = _mm256_castsi256_pd(
      _mm256_setr_epi64x(chunk.circle[0] == J ? -1 : 0, chunk.circle[1] == J ? -1 : 0,
                         chunk.circle[2] == J ? -1 : 0, chunk.circle[3] == J ? -1 : 0));
  __m256d A = _mm256_setzero_pd();
  for (std::int64_t K = 1; K <= nQ; ++K) {
    const std::int64_t k = K - 1;
    __m256d C = shared ? _mm256_set1_pd(cos[0][k]) : _mm256_setr_pd(cos[0][k], cos[1][k], cos[2][k], cos[3][k]);
    if (K == 1) C = _mm256_blendv_pd(C, _mm256_set1_pd(kCosPi), self);
    const __m256d c = _mm256_mul_pd(C, x);
    const __m256d den = _mm256_sub_pd(xx1, _mm256_mul_pd(c, two));
    __m256d f = _mm256_div_pd(_mm256_sub_pd(one, c), pow15_lanes(den));
    if (K == 1) f = _mm256_blendv_pd(f, _mm256_setzero_pd(), self);
    A = _mm256_add_pd(A, f);
  }
  alignas(32) double out[4];
  _mm256_store_pd(out, A);
  for (int l = 0; l < 4; ++l) row[chunk.circle[l] - 1] = out[l];
}

__attribute__((target("avx2,fma"))) void vector_chunks(const ModelState& s, const RowPlan& plan, std::int64_t J,
                                                       const double* cosines, double* row) {
  // A count below 1 has no cosines: every group starts at the same (empty) place.
  const std::int64_t stride = s.par.nQ > 0 ? s.par.nQ : 0;
  for (const RowPlan::Chunk& chunk : plan.chunks()) {
    const double* cos[4];
    for (int l = 0; l < 4; ++l) cos[l] = cosines + chunk.group[l] * stride;
    const bool shared = chunk.group[0] == chunk.group[1] && chunk.group[0] == chunk.group[2] &&
                        chunk.group[0] == chunk.group[3];
    four_coefficients(s, J, chunk, cos, shared, row);
  }
}
#endif

}  // namespace

RowPlan::RowPlan(const ModelState& s) {
  const std::int64_t nC = s.par.nC;
  vector_lanes_ = cpu_has_vector_lanes();
  group_.assign(static_cast<std::size_t>(nC > 0 ? nC : 0), 0);
  std::vector<std::vector<std::int64_t>> members;
  for (std::int64_t I = 1; I <= nC; ++I) {
    std::int32_t g = 0;
    const double start = s.phi(I, 1);
    while (g < groups() && !same_bits(s.phi(representative(g), 1), start)) ++g;
    if (g == groups()) {
      representative_.push_back(I);
      members.emplace_back();
      // Many distinct start phases: stop looking for equals, every later circle is its own group.
      if (groups() > 64) {
        for (std::int64_t rest = I + 1; rest <= nC; ++rest) {
          group_[static_cast<std::size_t>(rest - 1)] = groups();
          representative_.push_back(rest);
          members.push_back({rest});
        }
        group_[static_cast<std::size_t>(I - 1)] = g;
        members[static_cast<std::size_t>(g)].push_back(I);
        break;
      }
    }
    group_[static_cast<std::size_t>(I - 1)] = g;
    members[static_cast<std::size_t>(g)].push_back(I);
  }
  if (!vector_lanes_) {
    for (std::int64_t I = 1; I <= nC; ++I) single_.push_back(I);
    return;
  }
  // Whole chunks of one group share their cosines; the rest of every group is pooled.
  std::vector<std::int64_t> pooled;
  for (const auto& list : members) {
    for (std::int64_t I : take_chunks(list)) pooled.push_back(I);
  }
  single_ = take_chunks(pooled);
}

// Cuts the circles into chunks of four, in order; returns those left over.
std::vector<std::int64_t> RowPlan::take_chunks(const std::vector<std::int64_t>& circles) {
  std::size_t k = 0;
  for (; k + 4 <= circles.size(); k += 4) {
    Chunk c{};
    for (int l = 0; l < 4; ++l) {
      c.circle[l] = circles[k + static_cast<std::size_t>(l)];
      c.group[l] = group_of(c.circle[l]);
    }
    chunks_.push_back(c);
  }
  return std::vector<std::int64_t>(circles.begin() + static_cast<std::ptrdiff_t>(k), circles.end());
}

void fast_row(const ModelState& s, const RowPlan& plan, std::int64_t J, RowWork& work, double* row) {
  const std::int64_t nQ = s.par.nQ;
  const std::int32_t gJ = plan.group_of(J);
  if (!work.ready || work.group != gJ) {
    // cos(phi(I,K) - phi(J,1)) for one circle I of every group.
    work.cosines.resize(static_cast<std::size_t>(plan.groups()) * static_cast<std::size_t>(nQ > 0 ? nQ : 0));
    const double start = s.phi(J, 1);
    double* out = work.cosines.data();
    for (std::int32_t g = 0; g < plan.groups(); ++g) {
      const double* phases = &s.phi(plan.representative(g), 1);
      for (std::int64_t K = 1; K <= nQ; ++K) *out++ = std::cos(phases[K - 1] - start);
    }
    work.ready = true;
    work.group = gJ;
  }
  const double* cosines = work.cosines.data();
#if defined(__x86_64__)
  if (plan.vector_lanes()) vector_chunks(s, plan, J, cosines, row);
#endif
  for (std::int64_t I : plan.single()) {
    row[I - 1] = single_coefficient(s, J, I, cosines + plan.group_of(I) * (nQ > 0 ? nQ : 0));
  }
}

}  // namespace model
