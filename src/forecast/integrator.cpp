#include "forecast/integrator.hpp"

#include <cmath>

namespace forecast {

namespace {

const double kCubeRootOf2 = std::cbrt(2.0);
const double kW1 = 1.0 / (2.0 - kCubeRootOf2);
const double kW0 = -kCubeRootOf2 * kW1;
const double kDrift[4] = {kW1 / 2.0, (kW0 + kW1) / 2.0, (kW0 + kW1) / 2.0, kW1 / 2.0};
const double kKick[3] = {kW1, kW0, kW1};

}  // namespace

Integrator::Integrator(State start, Team& team, Lanes lanes)
    : s_(std::move(start)), forces_(s_.size(), team, lanes) {
  inverseMass_.resize(s_.size());
  for (std::size_t k = 0; k < s_.size(); ++k) inverseMass_[k] = s_.mass[k] > 0.0 ? 1.0 / s_.mass[k] : 0.0;
}

void Integrator::drift(double dt) {
  for (std::size_t k = 0; k < s_.size(); ++k) {
    s_.x[k] += dt * s_.vx[k];
    s_.y[k] += dt * s_.vy[k];
    s_.z[k] += dt * s_.vz[k];
  }
}

void Integrator::kick(double dt) {
  forces_.evaluate(s_, fx_, fy_, fz_, false);
  ++evaluations_;
  for (std::size_t k = 0; k < s_.size(); ++k) {
    const double a = dt * inverseMass_[k];
    s_.vx[k] += a * fx_[k];
    s_.vy[k] += a * fy_[k];
    s_.vz[k] += a * fz_[k];
  }
}

void Integrator::step(double h) {
  for (int i = 0; i < 3; ++i) {
    drift(kDrift[i] * h);
    kick(kKick[i] * h);
  }
  drift(kDrift[3] * h);
}

double Integrator::energy() {
  double potential = forces_.evaluate(s_, fx_, fy_, fz_, true);
  ++evaluations_;
  long double kinetic = 0.0L;
  for (std::size_t k = 0; k < s_.size(); ++k) {
    kinetic += 0.5L * s_.mass[k] * (s_.vx[k] * s_.vx[k] + s_.vy[k] * s_.vy[k] + s_.vz[k] * s_.vz[k]);
  }
  return static_cast<double>(kinetic) + potential;
}

snapshot::Vec3 Integrator::momentum() const {
  snapshot::Sum3 p;
  for (std::size_t k = 0; k < s_.size(); ++k) p.add(s_.mass[k], {s_.vx[k], s_.vy[k], s_.vz[k]});
  return p.value();
}

snapshot::Vec3 Integrator::angular_momentum() const {
  snapshot::Sum3 l;
  for (std::size_t k = 0; k < s_.size(); ++k) {
    l.add(s_.mass[k], snapshot::cross({s_.x[k], s_.y[k], s_.z[k]}, {s_.vx[k], s_.vy[k], s_.vz[k]}));
  }
  return l.value();
}

}  // namespace forecast
