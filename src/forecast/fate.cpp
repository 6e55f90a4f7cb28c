#include "forecast/fate.hpp"

#include <cmath>

namespace forecast {

std::vector<bool> leaving(const State& s) {
  const std::size_t n = s.size();
  std::vector<bool> out(n, false);
  for (std::size_t k = 1; k < n; ++k) {
    const double dx = s.x[k] - s.x[0], dy = s.y[k] - s.y[0], dz = s.z[k] - s.z[0];
    const double ux = s.vx[k] - s.vx[0], uy = s.vy[k] - s.vy[0], uz = s.vz[k] - s.vz[0];
    if (!(dx * ux + dy * uy + dz * uz > 0.0)) continue;  // not moving away
    double phi = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      const double r = std::hypot(s.x[k] - s.x[j], s.y[k] - s.y[j], s.z[k] - s.z[j]);
      if (j != k && r > 0.0) phi += s.charge[j] / r;
    }
    const double kinetic = 0.5 * s.mass[k] * (s.vx[k] * s.vx[k] + s.vy[k] * s.vy[k] + s.vz[k] * s.vz[k]);
    out[k] = kinetic + s.charge[k] * phi > 0.0;
  }
  return out;
}

}  // namespace forecast
