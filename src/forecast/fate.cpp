/*
 * Decides which charges have left by testing each one against all the others taken as a single
 * body. One pass sums the whole system and a second subtracts each charge from those sums, so the
 * cost grows with the number of particles and not with its square. The tests run from cheap to
 * dear, and failing one leaves the charge marked as bound.
 */
#include "forecast/fate.hpp"

#include <cmath>

namespace forecast {

std::vector<bool> leaving(const State& s, double largestRadius) {
  const std::size_t n = s.size();
  std::vector<bool> out(n, false);
  // The whole system's mass, charge, momentum and mass moment; each charge's rest is the whole
  // less itself.
  double mass = 0.0, charge = 0.0, px = 0.0, py = 0.0, pz = 0.0, mx = 0.0, my = 0.0, mz = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    mass += s.mass[k];
    charge += s.charge[k];
    mx += s.mass[k] * s.x[k];
    my += s.mass[k] * s.y[k];
    mz += s.mass[k] * s.z[k];
    px += s.mass[k] * s.vx[k];
    py += s.mass[k] * s.vy[k];
    pz += s.mass[k] * s.vz[k];
  }
  const double outside = kOutside * largestRadius;
  for (std::size_t k = 1; k < n; ++k) {
    const double m = s.mass[k], restMass = mass - m;
    // Written as a negated comparison so that a NaN is skipped as well as a zero rest mass, which
    // is divided by below.
    if (!(restMass > 0.0)) continue;
    // For a charge of mass 1 at x = 10 and a rest of mass 9 centred at 0, mx is 10 and the rest's
    // centre comes out as (10 - 10) / 9 = 0, so dx is 10.
    const double dx = s.x[k] - (mx - m * s.x[k]) / restMass;
    const double dy = s.y[k] - (my - m * s.y[k]) / restMass;
    const double dz = s.z[k] - (mz - m * s.z[k]) / restMass;
    const double d = std::hypot(dx, dy, dz);
    if (!(d > outside)) continue;
    const double ux = s.vx[k] - (px - m * s.vx[k]) / restMass;
    const double uy = s.vy[k] - (py - m * s.vy[k]) / restMass;
    const double uz = s.vz[k] - (pz - m * s.vz[k]) / restMass;
    if (!(dx * ux + dy * uy + dz * uz > 0.0)) continue;
    const double reduced = m * restMass / (m + restMass);
    const double energy = 0.5 * reduced * (ux * ux + uy * uy + uz * uz) + s.charge[k] * (charge - s.charge[k]) / d;
    // An energy of exactly zero counts as bound.
    out[k] = energy > 0.0;
  }
  return out;
}

}  // namespace forecast
