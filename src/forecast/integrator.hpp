#pragma once
// The integrator: Yoshida's fourth-order composition of the drift-kick-drift leapfrog, a
// symplectic method with three force evaluations per step,
//
//   drift c1 h, kick d1 h, drift c2 h, kick d2 h, drift c3 h, kick d3 h, drift c4 h,
//
// with w1 = 1 / (2 - 2^(1/3)), w0 = -2^(1/3) w1, c1 = c4 = w1 / 2, c2 = c3 = (w0 + w1) / 2,
// d1 = d3 = w1, d2 = w0. Its error per unit time falls with the fourth power of the step, and
// being symplectic it keeps the energy's error bounded over long runs instead of letting it grow.
#include <cstdint>
#include <vector>

#include "forecast/pair_forces.hpp"
#include "forecast/state.hpp"
#include "forecast/team.hpp"
#include "snapshot/vec3.hpp"

namespace forecast {

class Integrator {
 public:
  // May throw std::bad_alloc.
  Integrator(State start, Team& team, Lanes lanes = snapshot::widest_lanes());

  // One step of length h; every forecast, whatever its step, goes through this one.
  void step(double h);

  // Kinetic plus Coulomb energy of the present state (one more pass over the pairs).
  double energy();
  snapshot::Vec3 momentum() const;
  snapshot::Vec3 angular_momentum() const;  // about the origin

  const State& state() const { return s_; }
  std::uint64_t evaluations() const { return evaluations_; }
  const PairForces& forces() const { return forces_; }

 private:
  void drift(double dt);
  void kick(double dt);

  State s_;
  PairForces forces_;
  std::vector<double> inverseMass_;  // 0 for a particle without mass: no force moves it
  std::vector<double> fx_, fy_, fz_;
  std::uint64_t evaluations_ = 0;
};

}  // namespace forecast
