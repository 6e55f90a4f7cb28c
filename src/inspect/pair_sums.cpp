#include "inspect/pair_sums.hpp"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define INSPECT_X86 1
#endif

namespace inspect {

namespace {

constexpr std::size_t kLanes = 4;

// One compensated running sum per lane for each of the four results, and a plain one for the
// sensitivity: its terms are all positive, so nothing cancels and nothing needs giving back.
struct LaneSums {
  double sum[4][kLanes] = {};   // field x, y, z, potential
  double lost[4][kLanes] = {};  // what rounding took from each sum, to be given back
  double sensitivity[kLanes] = {};
};

// The term of one pair, in the order every path evaluates it. The field is formed as
// (q / r / r) times the unit vector, never through r^3, so that it does not overflow or
// underflow long before q / r^2 itself would; the sensitivity likewise as |q / r / r| / r
// times the two distances from the origin.
struct Term {
  double v[4];
  double sensitivity;
};

inline Term pair_term(double px, double py, double pz, double pr, double xj, double yj, double zj,
                      double qj, double rj) {
  double dx = px - xj;
  double dy = py - yj;
  double dz = pz - zj;
  double r2 = dx * dx + dy * dy + dz * dz;
  double inv = r2 == 0.0 ? 0.0 : 1.0 / std::sqrt(r2);
  double s = qj * inv;
  double t = s * inv;
  return {{t * (dx * inv), t * (dy * inv), t * (dz * inv), s}, (std::fabs(t) * inv) * (pr + rj)};
}

// Kahan's step: the part of `term` that the addition loses is kept in `lost`.
inline void add_to(double& sum, double& lost, double term) {
  double y = term - lost;
  double t = sum + y;
  lost = (t - sum) - y;
  sum = t;
}

void scalar_range(const ChargeCloud& c, std::size_t k, std::size_t from, std::size_t to,
                  LaneSums& acc) {
  double px = c.x[k], py = c.y[k], pz = c.z[k], pr = c.reach[k];
  for (std::size_t j = from; j < to; ++j) {
    Term t = pair_term(px, py, pz, pr, c.x[j], c.y[j], c.z[j], c.q[j], c.reach[j]);
    std::size_t lane = j % kLanes;
    for (int i = 0; i < 4; ++i) add_to(acc.sum[i][lane], acc.lost[i][lane], t.v[i]);
    acc.sensitivity[lane] += t.sensitivity;
  }
}

#ifdef INSPECT_X86

// Four lanes as two SSE2 registers: the same operations as pair_term, lane by lane.
void sse2_blocks(const ChargeCloud& c, std::size_t k, std::size_t blocks, LaneSums& acc) {
  const __m128d px = _mm_set1_pd(c.x[k]), py = _mm_set1_pd(c.y[k]), pz = _mm_set1_pd(c.z[k]);
  const __m128d pr = _mm_set1_pd(c.reach[k]);
  const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0), sign = _mm_set1_pd(-0.0);
  __m128d sum[4][2], lost[4][2], sensitivity[2] = {zero, zero};
  for (int i = 0; i < 4; ++i) {
    for (int h = 0; h < 2; ++h) sum[i][h] = lost[i][h] = zero;
  }
  for (std::size_t b = 0; b < blocks; ++b) {
    for (int h = 0; h < 2; ++h) {
      std::size_t j = b * kLanes + 2 * static_cast<std::size_t>(h);
      __m128d dx = _mm_sub_pd(px, _mm_loadu_pd(&c.x[j]));
      __m128d dy = _mm_sub_pd(py, _mm_loadu_pd(&c.y[j]));
      __m128d dz = _mm_sub_pd(pz, _mm_loadu_pd(&c.z[j]));
      __m128d r2 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
      __m128d inv = _mm_andnot_pd(_mm_cmpeq_pd(r2, zero), _mm_div_pd(one, _mm_sqrt_pd(r2)));
      __m128d s = _mm_mul_pd(_mm_loadu_pd(&c.q[j]), inv);
      __m128d t = _mm_mul_pd(s, inv);
      __m128d term[4] = {_mm_mul_pd(t, _mm_mul_pd(dx, inv)), _mm_mul_pd(t, _mm_mul_pd(dy, inv)),
                         _mm_mul_pd(t, _mm_mul_pd(dz, inv)), s};
      for (int i = 0; i < 4; ++i) {
        __m128d y = _mm_sub_pd(term[i], lost[i][h]);
        __m128d u = _mm_add_pd(sum[i][h], y);
        lost[i][h] = _mm_sub_pd(_mm_sub_pd(u, sum[i][h]), y);
        sum[i][h] = u;
      }
      __m128d lever = _mm_mul_pd(_mm_andnot_pd(sign, t), inv);
      sensitivity[h] = _mm_add_pd(sensitivity[h],
                                  _mm_mul_pd(lever, _mm_add_pd(pr, _mm_loadu_pd(&c.reach[j]))));
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int h = 0; h < 2; ++h) {
      _mm_storeu_pd(&acc.sum[i][2 * h], sum[i][h]);
      _mm_storeu_pd(&acc.lost[i][2 * h], lost[i][h]);
    }
  }
  for (int h = 0; h < 2; ++h) _mm_storeu_pd(&acc.sensitivity[2 * h], sensitivity[h]);
}

// Four lanes in one AVX register, for machines that have it.
__attribute__((target("avx2"))) void avx2_blocks(const ChargeCloud& c, std::size_t k,
                                                 std::size_t blocks, LaneSums& acc) {
  const __m256d px = _mm256_set1_pd(c.x[k]), py = _mm256_set1_pd(c.y[k]),
                pz = _mm256_set1_pd(c.z[k]);
  const __m256d pr = _mm256_set1_pd(c.reach[k]);
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0),
                sign = _mm256_set1_pd(-0.0);
  __m256d sum[4], lost[4], sensitivity = zero;
  for (int i = 0; i < 4; ++i) sum[i] = lost[i] = zero;
  for (std::size_t b = 0; b < blocks; ++b) {
    std::size_t j = b * kLanes;
    __m256d dx = _mm256_sub_pd(px, _mm256_loadu_pd(&c.x[j]));
    __m256d dy = _mm256_sub_pd(py, _mm256_loadu_pd(&c.y[j]));
    __m256d dz = _mm256_sub_pd(pz, _mm256_loadu_pd(&c.z[j]));
    __m256d r2 = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)),
                               _mm256_mul_pd(dz, dz));
    __m256d inv = _mm256_andnot_pd(_mm256_cmp_pd(r2, zero, _CMP_EQ_OQ),
                                   _mm256_div_pd(one, _mm256_sqrt_pd(r2)));
    __m256d s = _mm256_mul_pd(_mm256_loadu_pd(&c.q[j]), inv);
    __m256d t = _mm256_mul_pd(s, inv);
    __m256d term[4] = {_mm256_mul_pd(t, _mm256_mul_pd(dx, inv)),
                       _mm256_mul_pd(t, _mm256_mul_pd(dy, inv)),
                       _mm256_mul_pd(t, _mm256_mul_pd(dz, inv)), s};
    for (int i = 0; i < 4; ++i) {
      __m256d y = _mm256_sub_pd(term[i], lost[i]);
      __m256d u = _mm256_add_pd(sum[i], y);
      lost[i] = _mm256_sub_pd(_mm256_sub_pd(u, sum[i]), y);
      sum[i] = u;
    }
    __m256d lever = _mm256_mul_pd(_mm256_andnot_pd(sign, t), inv);
    sensitivity = _mm256_add_pd(
        sensitivity, _mm256_mul_pd(lever, _mm256_add_pd(pr, _mm256_loadu_pd(&c.reach[j]))));
  }
  for (int i = 0; i < 4; ++i) {
    _mm256_storeu_pd(acc.sum[i], sum[i]);
    _mm256_storeu_pd(acc.lost[i], lost[i]);
  }
  _mm256_storeu_pd(acc.sensitivity, sensitivity);
}

bool has_avx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

#endif

// The lanes brought together, each with what it lost, in a fixed order.
PairSums combine(const LaneSums& acc) {
  double total[4];
  for (int i = 0; i < 4; ++i) {
    double lane[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) lane[l] = acc.sum[i][l] - acc.lost[i][l];
    total[i] = (lane[0] + lane[1]) + (lane[2] + lane[3]);
  }
  const double* s = acc.sensitivity;
  return PairSums{{total[0], total[1], total[2]}, total[3], (s[0] + s[1]) + (s[2] + s[3])};
}

}  // namespace

ChargeCloud::ChargeCloud(const std::vector<Particle>& particles) {
  x.resize(particles.size());
  y.resize(particles.size());
  z.resize(particles.size());
  q.resize(particles.size());
  reach.resize(particles.size());
  for (std::size_t j = 0; j < particles.size(); ++j) {
    x[j] = particles[j].pos.x;
    y[j] = particles[j].pos.y;
    z[j] = particles[j].pos.z;
    q[j] = particles[j].charge;
    reach[j] = norm(particles[j].pos);
  }
}

Instructions best_instructions() {
#ifdef INSPECT_X86
  return has_avx2() ? Instructions::avx2 : Instructions::sse2;
#else
  return Instructions::none;
#endif
}

const char* instructions_name(Instructions i) {
  switch (i) {
    case Instructions::avx2:
      return "AVX2";
    case Instructions::sse2:
      return "SSE2";
    case Instructions::none:
      break;
  }
  return "none";
}

PairSums pair_sums_at(const ChargeCloud& cloud, std::size_t k, Instructions use) {
  LaneSums acc;
  std::size_t done = 0;
#ifdef INSPECT_X86
  std::size_t blocks = cloud.size() / kLanes;
  if (use == Instructions::avx2 && has_avx2()) {
    avx2_blocks(cloud, k, blocks, acc);
    done = blocks * kLanes;
  } else if (use != Instructions::none) {
    sse2_blocks(cloud, k, blocks, acc);
    done = blocks * kLanes;
  }
#else
  (void)use;
#endif
  scalar_range(cloud, k, done, cloud.size(), acc);
  return combine(acc);
}

}  // namespace inspect
