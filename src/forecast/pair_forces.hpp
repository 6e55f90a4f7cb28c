#pragma once
// The Coulomb force on every particle from every other, each pair evaluated once and added to
// both, spread over a team of threads.
//
// The rows of pairs are cut into a fixed number of slices of about equal work, each summed into
// forces of its own, taken by whichever thread is free; the slices' sums are then added in
// slice order. So the forces do not depend on the number of threads. They may differ in their
// last bits between processors with different vector instructions (see force_kernel.hpp).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "forecast/state.hpp"
#include "forecast/team.hpp"
#include "snapshot/lanes.hpp"

namespace forecast {

using snapshot::Lanes;

class PairForces {
 public:
  // For `particles` particles; lanes this processor lacks are taken as the widest it has.
  // May throw std::bad_alloc.
  PairForces(std::size_t particles, Team& team, Lanes lanes = snapshot::widest_lanes());

  // The force q_i sum_j q_j (r_i - r_j) / |r_i - r_j|^3 on each particle i of `s` (particles at
  // one place leave each other out). With `energy`, returns the Coulomb energy, the sum over
  // pairs of q_i q_j / r; otherwise 0.
  double evaluate(const State& s, std::vector<double>& fx, std::vector<double>& fy,
                  std::vector<double>& fz, bool energy);

  std::uint64_t pairs() const { return pairs_; }
  Lanes lanes() const { return lanes_; }

 private:
  Team& team_;
  Lanes lanes_;
  std::uint64_t pairs_;
  std::vector<std::size_t> bounds_;  // slice s takes the rows bounds_[s] .. bounds_[s + 1] - 1
  std::vector<std::vector<double>> sums_;  // per slice: x, y and z after each other
  std::vector<double> energies_;
};

}  // namespace forecast
