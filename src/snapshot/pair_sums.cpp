#include "snapshot/pair_sums.hpp"

#include "snapshot/lanes.hpp"

namespace snapshot {

namespace {

constexpr std::size_t kLanes = 4;

// One compensated running sum per lane for each of the four results, and a plain one for the
// sensitivity: its terms are all positive, so nothing cancels and nothing needs giving back.
struct LaneSums {
  double sum[4][kLanes] = {};   // field x, y, z, potential
  double lost[4][kLanes] = {};  // what rounding took from each sum, to be given back
  double sensitivity[kLanes] = {};
};

// The running sums of one lane type, and the particle they are formed at, in every lane.
template <typename L>
struct Running {
  typename L::V sum[4], lost[4], sensitivity;
};

template <typename L>
struct At {
  typename L::V x, y, z, reach;
};

// The term of the pair (k, j), for the lanes j .. j + width - 1, added to the running sums. The
// field is formed as (q / r / r) times the unit vector, never through r^3, so that it does not
// overflow or underflow long before q / r^2 itself would; the sensitivity likewise as
// |q / r / r| / r times the two distances from the origin. Each sum takes its term by Kahan's
// step: the part of the term that the addition loses is kept in `lost`.
template <typename L>
inline void add_pair(Running<L>& acc, const At<L>& p, const ChargeCloud& c, std::size_t j) {
  using V = typename L::V;
  const V dx = L::sub(p.x, L::load(&c.x[j]));
  const V dy = L::sub(p.y, L::load(&c.y[j]));
  const V dz = L::sub(p.z, L::load(&c.z[j]));
  const V r2 = L::add(L::add(L::mul(dx, dx), L::mul(dy, dy)), L::mul(dz, dz));
  const V inv = L::zero_where(L::equal(r2, L::same(0.0)), L::div(L::same(1.0), L::sqrt(r2)));
  const V s = L::mul(L::load(&c.q[j]), inv);
  const V t = L::mul(s, inv);
  const V term[4] = {L::mul(t, L::mul(dx, inv)), L::mul(t, L::mul(dy, inv)), L::mul(t, L::mul(dz, inv)), s};
  for (int i = 0; i < 4; ++i) {
    const V y = L::sub(term[i], acc.lost[i]);
    const V u = L::add(acc.sum[i], y);
    acc.lost[i] = L::sub(L::sub(u, acc.sum[i]), y);
    acc.sum[i] = u;
  }
  const V lever = L::mul(L::abs(t), inv);
  acc.sensitivity = L::add(acc.sensitivity, L::mul(lever, L::add(p.reach, L::load(&c.reach[j]))));
}

template <typename L>
At<L> at(const ChargeCloud& c, std::size_t k) {
  return {L::same(c.x[k]), L::same(c.y[k]), L::same(c.z[k]), L::same(c.reach[k])};
}

// Particles 0 .. 4 * blocks - 1, particle j in lane j % 4.
template <typename L>
void blocks(const ChargeCloud& c, std::size_t k, std::size_t count, LaneSums& out) {
  static_assert(L::width == kLanes);
  const At<L> p = at<L>(c, k);
  Running<L> acc;
  for (int i = 0; i < 4; ++i) acc.sum[i] = acc.lost[i] = L::same(0.0);
  acc.sensitivity = L::same(0.0);
  for (std::size_t b = 0; b < count; ++b) add_pair<L>(acc, p, c, b * kLanes);
  for (int i = 0; i < 4; ++i) {
    L::store(out.sum[i], acc.sum[i]);
    L::store(out.lost[i], acc.lost[i]);
  }
  L::store(out.sensitivity, acc.sensitivity);
}

// The particles from `from` on, one at a time, each into its lane.
void rest(const ChargeCloud& c, std::size_t k, std::size_t from, LaneSums& out) {
  const At<lanes::One> p = at<lanes::One>(c, k);
  for (std::size_t j = from; j < c.size(); ++j) {
    const std::size_t lane = j % kLanes;
    Running<lanes::One> acc;
    for (int i = 0; i < 4; ++i) {
      acc.sum[i] = out.sum[i][lane];
      acc.lost[i] = out.lost[i][lane];
    }
    acc.sensitivity = out.sensitivity[lane];
    add_pair<lanes::One>(acc, p, c, j);
    for (int i = 0; i < 4; ++i) {
      out.sum[i][lane] = acc.sum[i];
      out.lost[i][lane] = acc.lost[i];
    }
    out.sensitivity[lane] = acc.sensitivity;
  }
}

#ifdef SNAPSHOT_LANES_X86
// Everything the AVX2 lanes call is inlined here, under the target that has their registers.
SNAPSHOT_AVX2_TARGET __attribute__((flatten)) void avx2_blocks(const ChargeCloud& c, std::size_t k,
                                                              std::size_t count, LaneSums& out) {
  blocks<lanes::Avx2>(c, k, count, out);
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

// The lanes the sums take for `use`: four at a time, in those this machine has.
Lanes four_lanes(Lanes use) {
  static const Lanes widest = widest_lanes() == Lanes::avx512 ? Lanes::avx2 : widest_lanes();
  if (use == Lanes::avx512) use = Lanes::avx2;
  return available(use) ? use : widest;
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

PairSums pair_sums_at(const ChargeCloud& cloud, std::size_t k, Lanes use) {
  LaneSums acc;
  const std::size_t count = cloud.size() / kLanes;
  switch (four_lanes(use)) {
#ifdef SNAPSHOT_LANES_X86
    case Lanes::avx2:
      avx2_blocks(cloud, k, count, acc);
      break;
    case Lanes::sse2:
      blocks<lanes::Sse2>(cloud, k, count, acc);
      break;
#endif
    default:
      blocks<lanes::Plain>(cloud, k, count, acc);
      break;
  }
  rest(cloud, k, count * kLanes, acc);
  return combine(acc);
}

}  // namespace snapshot
