#pragma once
// The adaptive integrator: Everhart's implicit Runge-Kutta-Nystrom method on Gauss-Radau
// spacings (E. Everhart, "An efficient integrator that uses Gauss-Radau spacings", 1985), of
// order 15, with a step chosen from its own error estimate. It follows charges through close
// passes, where the fixed step of integrator.hpp loses the energy.
//
// Over a step of length h from t0, with tau = (t - t0) / h, the acceleration of every particle
// is a polynomial of degree 7,
//
//   a(tau) = a0 + b1 tau + b2 tau^2 + ... + b7 tau^7,
//
// integrated in closed form into the velocity and the position:
//
//   v(tau) = v0 + h tau (a0 + tau (b1 / 2 + tau (b2 / 3 + ... + tau b7 / 8)))
//   x(tau) = x0 + h tau v0 + h^2 tau^2 (a0 / 2 + tau (b1 / 6 + tau (b2 / 12 + ... + tau b7 / 72)))
//
// The b come from the accelerations at the seven Gauss-Radau spacings h1 .. h7 of [0, 1] (with
// h0 = 0 the eight points of Radau quadrature, the roots of (P7 + P8) / (1 + x) for Legendre's
// P on [-1, 1]), written as divided differences g1 .. g7 in the form
// a(tau) = a0 + g1 tau + g2 tau (tau - h1) + ... + g7 tau (tau - h1) ... (tau - h6), and turned
// into the b by the products' coefficients. The positions at the spacings depend on the b, so a
// step iterates: positions from the b, accelerations there, new g and b, until the b settle
// (their last change below 1e-16 of the largest acceleration), two or three passes once the b
// are predicted from the previous step (its polynomial shifted to the new step).
//
// The error control: the last term, b7 tau^7, measures the series' truncation. After a step of
// length h the next is h (kRadauTolerance max |a| / max |b7|)^(1/7) (over every particle and
// component), at most four times longer; a step whose estimate asks for less than a quarter of
// itself is taken again that short. The truncation of a step then stays below the rounding of
// its sums: the energy wanders by the rounding alone, which the positions' compensated sums (the
// rounding of each step's increment carried to the next) keep small. Measured (radau_test.cpp,
// and the forecast's energy after every step): Kepler orbits of eccentricity up to 0.999 over
// ten orbits, and the default example over 100 orbits with close passes to 1e-3 of its radius,
// keep the energy to 1e-11 or better with the tolerance anywhere from 1e-9 to 1e-6; 1e-7 leaves
// a factor 10 to spare. Halving a fixed step on an eccentric orbit cuts the error by 2^13 or more.
//
// Every force evaluation is the pair kernel's (pair_forces.hpp). The evaluation at the end of a
// step, which the next step starts from, also sums the Coulomb energy, so the energy of the state
// after every step is known without another pass over the pairs.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "forecast/pair_forces.hpp"
#include "forecast/state.hpp"
#include "forecast/team.hpp"
#include "snapshot/vec3.hpp"

namespace forecast {

inline constexpr double kRadauTolerance = 1e-7;

class Radau {
 public:
  // Starts with a step of `firstStep` (shortened as its error estimate asks); a step is not tried
  // again shorter than `shortest`, nor proposed longer than `longest`. May throw std::bad_alloc.
  Radau(State start, Team& team, Lanes lanes, double firstStep, double tolerance = kRadauTolerance,
        double shortest = 0.0, double longest = std::numeric_limits<double>::infinity());

  // One step of the length the error estimate proposes, at most `most`; returns the step taken,
  // `most` itself when it ends there (within a step or two of `most` the steps are cut so that
  // one ends on it: no sliver of a step after a full one).
  double step(double most);
  // One step of exactly h, without error control (for the method's order).
  void step_exactly(double h);

  // The positions at tau (0 .. 1) of the last step, from its polynomial, into `out` (which must
  // hold as many particles): the motion within a step, for a look between its ends.
  void positions_within(double tau, State& out) const;

  // The step the error estimate proposes next.
  double proposed() const { return proposed_; }
  // Kinetic plus Coulomb energy of the present state.
  double energy() const;
  double potential() const { return potential_; }

  const State& state() const { return s_; }
  std::uint64_t evaluations() const { return evaluations_; }
  std::uint64_t rejected() const { return rejected_; }
  const PairForces& forces() const { return forces_; }

 private:
  static constexpr std::size_t kTerms = 7;
  using Terms = std::array<std::vector<double>, kTerms>;  // per term, every coordinate

  // The accelerations at the positions of `at`, into `a`; with `energy`, the Coulomb energy.
  double accelerations(const State& at, std::vector<double>& a, bool energy);
  // Iterates the b and g of a step of length h from the present state; returns the largest
  // acceleration met.
  double iterate(double h);
  void accept(double h, double next);
  void predict(double q);
  void rescale(double q);

  State s_;
  State at_;  // the positions at a spacing
  PairForces forces_;
  double tolerance_, shortest_, longest_;
  std::size_t n3_;  // coordinates: x of every particle, then y, then z
  std::vector<double> inverseMass_;
  std::vector<double> a0_, a_;  // at the start of the step, at a spacing
  std::vector<double> fx_, fy_, fz_;
  std::vector<double> dx_, dv_;  // the compensations of the positions' and velocities' sums
  Terms b_, g_, e_;              // e: the b predicted for this step, for the next prediction
  // The last step: its length, its start's positions, velocities and accelerations, its b.
  double lastH_ = 0.0;
  std::vector<double> lastX_, lastV_, lastA0_;
  Terms lastB_;
  bool predicted_ = false;
  double potential_ = 0.0;
  double proposed_;
  double predictedFor_;  // the step the b were predicted for
  std::uint64_t evaluations_ = 0, rejected_ = 0;
};

}  // namespace forecast
