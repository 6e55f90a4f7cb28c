#pragma once
// The fixed-step integrator: Yoshida's fourth-order composition of the kick-drift-kick leapfrog,
// a symplectic method with three force evaluations per step,
//
//   kick d1 h, drift c1 h, kick d2 h, drift c2 h, kick d3 h, drift c3 h, kick d4 h,
//
// with w1 = 1 / (2 - 2^(1/3)), w0 = -2^(1/3) w1, c1 = c3 = w1, c2 = w0, d1 = d4 = w1 / 2,
// d2 = d3 = (w0 + w1) / 2. Its error per unit time falls with the fourth power of the step, and
// being symplectic it keeps the energy's error bounded over long runs instead of letting it grow.
// The last kick of a step and the first of the next take the force at the same positions, the
// step's end: it is evaluated once, with the Coulomb energy, so that the energy of the state
// after every step is known without another pass over the pairs.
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

  // Kinetic plus Coulomb energy of the present state.
  double energy() const;

  const State& state() const { return s_; }
  std::uint64_t evaluations() const { return evaluations_; }
  const PairForces& forces() const { return forces_; }

 private:
  void drift(double dt);
  void kick(double dt);
  void evaluate(bool energy);

  State s_;
  PairForces forces_;
  std::vector<double> inverseMass_;  // 0 for a particle without mass: no force moves it
  std::vector<double> fx_, fy_, fz_;  // at the present positions
  double potential_ = 0.0;            // of the present positions
  std::uint64_t evaluations_ = 0;
};

}  // namespace forecast
