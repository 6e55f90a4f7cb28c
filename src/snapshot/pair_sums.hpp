#pragma once
// The Coulomb field and potential at one particle from every other, with coupling 1: a charge
// q at distance r gives the field q / r^2 pointing away from it and the potential q / r.
//
// This is the inner loop of the force-balance check, one pass over all particles per charge
// looked at. It runs over four lanes side by side, each a compensated running sum over every
// fourth particle, written once over the lane types of lanes.hpp, so that its result has the
// same bits whether the machine takes the lanes two (SSE2) or four (AVX2) at a time, or one
// after the other.
//
// Alongside the field it sums how strongly the field depends on the positions it comes from,
// so that the check can tell a field that is out of balance from one that the digits of the
// positions cannot resolve any better.
#include <cstddef>
#include <vector>

#include "snapshot/lanes.hpp"
#include "snapshot/snapshot.hpp"
#include "snapshot/vec3.hpp"

namespace snapshot {

// Positions and charges laid out for the pair sums: one array per coordinate.
struct ChargeCloud {
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> z;
  std::vector<double> q;
  std::vector<double> reach;  // distance from the origin of the file

  explicit ChargeCloud(const std::vector<Particle>& particles);  // may throw std::bad_alloc
  std::size_t size() const { return q.size(); }
};

struct PairSums {
  Vec3 field;             // sum of q_j (r_k - r_j) / |r_k - r_j|^3
  double potential = 0.0;  // sum of q_j / |r_k - r_j|
  // Sum of |q_j| (|r_k| + |r_j|) / |r_k - r_j|^3. When every position moves by at most a
  // fraction e of its distance from the origin, the field moves by at most 2 e times this (to
  // first order): the field's sensitivity to the rounding of the positions. A plain sum of
  // positive terms, good to a few parts in 1e16 of itself.
  double sensitivity = 0.0;
};

// The sums at particle k over every particle j at another place than k (k itself and any
// particle on top of it are left out). They run in four lanes, which every choice of `use` gives
// the same bits: Avx512 is taken as Avx2, and lanes this machine lacks as the widest it has.
PairSums pair_sums_at(const ChargeCloud& cloud, std::size_t k, Lanes use = widest_lanes());

}  // namespace snapshot
