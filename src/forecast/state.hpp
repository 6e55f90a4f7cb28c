#pragma once
// The state the forecast integrates: every particle's position, velocity, charge and mass, one
// array per component. In the snapshot's units the force between particles i and
// j is q_i q_j / r^2 and the masses add up to 1.
#include <cstddef>
#include <vector>

#include "snapshot/snapshot.hpp"
#include "snapshot/vec3.hpp"

namespace forecast {

struct State {
  std::vector<double> x, y, z;     // position [lU]
  std::vector<double> vx, vy, vz;  // velocity [lU/tU]
  std::vector<double> charge;      // elementary charges
  std::vector<double> mass;        // of the total mass

  State() = default;
  explicit State(const std::vector<snapshot::Particle>& particles);  // may throw std::bad_alloc
  std::size_t size() const { return x.size(); }
};

// What the integrators keep an eye on, summed over the particles in extended precision.
double kinetic_energy(const State& s);
snapshot::Vec3 angular_momentum(const State& s);  // about the origin
// 1 / m per particle; 0 for a particle without mass, which no force then moves.
std::vector<double> inverse_masses(const State& s);

}  // namespace forecast
