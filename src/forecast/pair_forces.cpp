#include "forecast/pair_forces.hpp"

#include <algorithm>

#include "forecast/force_kernel.hpp"

namespace forecast {

namespace {

using kernel::Cloud;
using kernel::Sums;
namespace lanes = snapshot::lanes;
using snapshot::available;
using snapshot::widest_lanes;

// Slices of the rows of pairs; a snapshot of fewer particles than kAlone is summed in one slice
// on the calling thread, where handing the work to the team would cost more than it saves.
constexpr std::size_t kSlices = 8;
constexpr std::size_t kAlone = 256;
constexpr std::size_t kRowBlock = 4;  // a slice starts at a multiple of the kernel's row block

using RowRange = double (*)(const Cloud&, std::size_t, std::size_t, const Sums&, bool);

template <typename L>
double row_range(const Cloud& c, std::size_t from, std::size_t to, const Sums& f, bool energy) {
  return energy ? kernel::row_range<L, true>(c, from, to, f) : kernel::row_range<L, false>(c, from, to, f);
}

#ifdef SNAPSHOT_LANES_X86
// Everything the vector lanes call is inlined here, under the target that has their registers.
SNAPSHOT_AVX2_TARGET __attribute__((flatten)) double avx2_rows(const Cloud& c, std::size_t from, std::size_t to,
                                                              const Sums& f, bool energy) {
  return row_range<lanes::Avx2>(c, from, to, f, energy);
}
SNAPSHOT_AVX512_TARGET __attribute__((flatten)) double avx512_rows(const Cloud& c, std::size_t from, std::size_t to,
                                                                  const Sums& f, bool energy) {
  return row_range<lanes::Avx512>(c, from, to, f, energy);
}
#endif

RowRange row_range_in(Lanes l) {
  switch (l) {
#ifdef SNAPSHOT_LANES_X86
    case Lanes::avx512:
      return avx512_rows;
    case Lanes::avx2:
      return avx2_rows;
    case Lanes::sse2:
      return row_range<lanes::Sse2>;
#endif
    default:
      return row_range<lanes::Plain>;
  }
}

// Pairs (i, j > i) in the rows before row i.
double pairs_before(std::size_t i, std::size_t n) {
  double r = static_cast<double>(i);
  return r * (static_cast<double>(n) - 1.0) - r * (r - 1.0) / 2.0;
}

}  // namespace

PairForces::PairForces(std::size_t particles, Team& team, Lanes lanes)
    : team_(team), lanes_(available(lanes) ? lanes : widest_lanes()) {
  const std::size_t n = particles;
  pairs_ = n < 2 ? 0 : static_cast<std::uint64_t>(n) * (n - 1) / 2;
  const std::size_t slices = n < kAlone ? 1 : kSlices;
  bounds_.push_back(0);
  for (std::size_t s = 1; s < slices; ++s) {
    double share = static_cast<double>(pairs_) * static_cast<double>(s) / static_cast<double>(slices);
    std::size_t i = bounds_.back();
    while (i < n && pairs_before(i, n) < share) i += kRowBlock;
    bounds_.push_back(std::min(i, n));
  }
  bounds_.push_back(n);
  sums_.assign(slices, std::vector<double>(3 * n, 0.0));
  energies_.assign(slices, 0.0);
}

double PairForces::evaluate(const State& s, std::vector<double>& fx, std::vector<double>& fy,
                            std::vector<double>& fz, bool energy) {
  const std::size_t n = s.size();
  const Cloud cloud{s.x.data(), s.y.data(), s.z.data(), s.charge.data(), n};
  const RowRange rows = row_range_in(lanes_);
  const std::size_t slices = sums_.size();
  auto slice = [&](std::size_t k) {
    std::vector<double>& sums = sums_[k];
    const std::size_t from = bounds_[k];
    for (std::size_t c = 0; c < 3; ++c) std::fill(sums.begin() + c * n + from, sums.begin() + (c + 1) * n, 0.0);
    energies_[k] = rows(cloud, from, bounds_[k + 1], Sums{sums.data(), sums.data() + n, sums.data() + 2 * n}, energy);
  };
  team_.run(slices, slice);
  // The slices' sums in slice order; slice k has nothing before its first row.
  fx.assign(sums_[0].begin(), sums_[0].begin() + n);
  fy.assign(sums_[0].begin() + n, sums_[0].begin() + 2 * n);
  fz.assign(sums_[0].begin() + 2 * n, sums_[0].end());
  double total = energies_[0];
  for (std::size_t k = 1; k < slices; ++k) {
    const double* sums = sums_[k].data();
    for (std::size_t i = bounds_[k]; i < n; ++i) {
      fx[i] += sums[i];
      fy[i] += sums[n + i];
      fz[i] += sums[2 * n + i];
    }
    total += energies_[k];
  }
  return energy ? total : 0.0;
}

}  // namespace forecast
