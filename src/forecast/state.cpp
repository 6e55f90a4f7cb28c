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

}  // namespace forecast
