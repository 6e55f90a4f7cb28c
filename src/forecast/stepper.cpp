/*
 * Passes each call on to the one integrator the constructor built. Just one of the two optionals
 * is filled, so the accessors test one and dereference the other without a check.
 */
#include "forecast/stepper.hpp"

#include <algorithm>
#include <cmath>

namespace forecast {

Stepper::Stepper(Method m, State start, Team& team, Lanes lanes, double step, double longest, double shortest)
    : method_(m), step_(step) {
  if (m == Method::fixed) {
    fixed_.emplace(std::move(start), team, lanes);
  } else {
    adaptive_.emplace(std::move(start), team, lanes, std::min(step, longest), kRadauTolerance, shortest, longest);
  }
}

double Stepper::step(double most) {
  if (adaptive_) return adaptive_->step(most);
  // The rest of the interval in equal steps of at most step_: the last lands on its end.
  const double steps = std::ceil(most / step_ * (1.0 - 1e-12));
  // With step_ 0.1 and 0.25 left, 2.5 rounds up to 3 steps of 0.0833. The factor just below 1
  // keeps a quotient of 3.0000000000001 from becoming 4 steps.
  const double h = steps <= 1.0 ? most : most / steps;
  fixed_->step(h);
  return h;
}

bool Stepper::positions_within(double tau, State& out) const {
  if (!adaptive_) return false;
  adaptive_->positions_within(tau, out);
  return true;
}

double Stepper::energy() const { return fixed_ ? fixed_->energy() : adaptive_->energy(); }
const State& Stepper::state() const { return fixed_ ? fixed_->state() : adaptive_->state(); }
std::uint64_t Stepper::evaluations() const { return fixed_ ? fixed_->evaluations() : adaptive_->evaluations(); }
const PairForces& Stepper::forces() const { return fixed_ ? fixed_->forces() : adaptive_->forces(); }

}  // namespace forecast
