/*
 * Turns the snapshot's particle records into parallel arrays, one entry per particle in the same
 * order, and reduces such a state to its kinetic energy, its angular momentum and its inverse
 * masses.
 */
#include "forecast/state.hpp"

namespace forecast {

State::State(const std::vector<snapshot::Particle>& particles) {
  const std::size_t n = particles.size();
  for (auto* v : {&x, &y, &z, &vx, &vy, &vz, &charge, &mass}) v->resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const snapshot::Particle& p = particles[k];
    x[k] = p.pos.x;
    y[k] = p.pos.y;
    z[k] = p.pos.z;
    vx[k] = p.vel.x;
    vy[k] = p.vel.y;
    vz[k] = p.vel.z;
    charge[k] = p.charge;
    mass[k] = p.mass;
  }
}

double kinetic_energy(const State& s) {
  long double kinetic = 0.0L;
  for (std::size_t k = 0; k < s.size(); ++k) {
    // The squares are added in double; the product with the mass and the running sum are long
    // double.
    kinetic += 0.5L * s.mass[k] * (s.vx[k] * s.vx[k] + s.vy[k] * s.vy[k] + s.vz[k] * s.vz[k]);
  }
  return static_cast<double>(kinetic);
}

snapshot::Vec3 angular_momentum(const State& s) {
  snapshot::Sum3 l;
  for (std::size_t k = 0; k < s.size(); ++k) {
    l.add(s.mass[k], snapshot::cross({s.x[k], s.y[k], s.z[k]}, {s.vx[k], s.vy[k], s.vz[k]}));
  }
  return l.value();
}

std::vector<double> inverse_masses(const State& s) {
  std::vector<double> inverse(s.size());
  // Without the test a zero mass would give infinity, and infinity times a zero force is NaN.
  for (std::size_t k = 0; k < s.size(); ++k) inverse[k] = s.mass[k] > 0.0 ? 1.0 / s.mass[k] : 0.0;
  return inverse;
}

}  // namespace forecast
