/*
 * Advances one state in place: stored forces change velocities, velocities change positions, and
 * each drift is followed by a fresh evaluation, so that no kick uses forces from old positions.
 */
#include "forecast/integrator.hpp"

#include <cmath>

namespace forecast {

namespace {

const double kCubeRootOf2 = std::cbrt(2.0);
const double kW1 = 1.0 / (2.0 - kCubeRootOf2);
// Negative, about -1.7024 against 1.3512 for kW1: the middle drift runs backwards, yet the three
// drifts add up to h.
const double kW0 = -kCubeRootOf2 * kW1;
const double kKick[4] = {kW1 / 2.0, (kW0 + kW1) / 2.0, (kW0 + kW1) / 2.0, kW1 / 2.0};
const double kDrift[3] = {kW1, kW0, kW1};

}  // namespace

Integrator::Integrator(State start, Team& team, Lanes lanes)
    : s_(std::move(start)), forces_(s_.size(), team, lanes) {
  inverseMass_ = inverse_masses(s_);
  // A step kicks before it evaluates, so the forces must exist beforehand.
  evaluate(true);
}

void Integrator::evaluate(bool energy) {
  const double potential = forces_.evaluate(s_, fx_, fy_, fz_, energy);
  if (energy) potential_ = potential;
  ++evaluations_;
}

void Integrator::drift(double dt) {
  for (std::size_t k = 0; k < s_.size(); ++k) {
    s_.x[k] += dt * s_.vx[k];
    s_.y[k] += dt * s_.vy[k];
    s_.z[k] += dt * s_.vz[k];
  }
}

void Integrator::kick(double dt) {
  for (std::size_t k = 0; k < s_.size(); ++k) {
    const double a = dt * inverseMass_[k];
    s_.vx[k] += a * fx_[k];
    s_.vy[k] += a * fy_[k];
    s_.vz[k] += a * fz_[k];
  }
}

void Integrator::step(double h) {
  for (int i = 0; i < 3; ++i) {
    kick(kKick[i] * h);
    drift(kDrift[i] * h);
    // Only the third drift ends at the step's final positions, the ones energy() needs.
    evaluate(i == 2);
  }
  kick(kKick[3] * h);
}

double Integrator::energy() const { return kinetic_energy(s_) + potential_; }

}  // namespace forecast
