#pragma once
// The two-body orbit in closed form, for the integrators' tests: a charge about a central body
// of opposite charge, the separation after any time from Kepler's equation.
#include <cmath>
#include <numbers>

#include "forecast/state.hpp"
#include "snapshot/snapshot.hpp"
#include "snapshot/vec3.hpp"

namespace two_body {

using snapshot::Vec3;

// The separation after time t from the separation r0 and relative velocity v0 (mu: the charges'
// product, negated, times the sum of the masses' inverses), by Lagrange's f and g with Kepler's
// equation in the eccentric anomaly's change x:
//   n t = x + (r0 . v0) / sqrt(mu a) (1 - cos x) - (1 - r0 / a) sin x.
// The right side is x - e (sin(E0 + x) - sin E0) with E0 the start's eccentric anomaly: it grows
// with x and its root lies within 2 of n t, where bisection finds it for any eccentricity.
inline Vec3 kepler(Vec3 r0, Vec3 v0, double mu, double t) {
  const double r = snapshot::norm(r0);
  const double a = 1.0 / (2.0 / r - snapshot::dot(v0, v0) / mu);
  const double n = std::sqrt(mu / (a * a * a));
  const double radial = snapshot::dot(r0, v0) / std::sqrt(mu * a);
  const double m = n * t;
  auto kepler_side = [&](double x) { return x + radial * (1.0 - std::cos(x)) - (1.0 - r / a) * std::sin(x) - m; };
  double low = m - 2.0, high = m + 2.0;
  for (int i = 0; i < 200 && high - low > 0.0; ++i) {
    const double mid = 0.5 * (low + high);
    if (mid <= low || mid >= high) break;
    (kepler_side(mid) < 0.0 ? low : high) = mid;
  }
  const double x = 0.5 * (low + high);
  const double f = 1.0 - a / r * (1.0 - std::cos(x));
  const double g = t - (x - std::sin(x)) / n;
  return f * r0 + g * v0;
}

struct Orbit {
  Vec3 r0, v0;
  double mu = 0.0, a = 0.0, period = 0.0;
  double eccentricity = 0.0;
  double share = 0.0;  // the charge's part of the separation, about the centre of mass
};

inline Orbit orbit_of(const snapshot::Snapshot& s) {
  const snapshot::Particle& body = s.particles[0];
  const snapshot::Particle& charge = s.particles[1];
  Orbit o;
  o.r0 = charge.pos - body.pos;
  o.v0 = charge.vel - body.vel;
  o.mu = -charge.charge * body.charge * (1.0 / charge.mass + 1.0 / body.mass);
  o.a = 1.0 / (2.0 / snapshot::norm(o.r0) - snapshot::dot(o.v0, o.v0) / o.mu);
  o.period = 2.0 * std::numbers::pi * std::sqrt(o.a * o.a * o.a / o.mu);
  const Vec3 l = snapshot::cross(o.r0, o.v0);
  o.eccentricity = std::sqrt(std::max(0.0, 1.0 - snapshot::dot(l, l) / (o.mu * o.a)));
  o.share = body.mass / (body.mass + charge.mass);
  return o;
}

// Where the charge (particle 1) is after time t; the centre of mass stays at the origin.
inline Vec3 charge_at(const Orbit& o, double t) { return o.share * kepler(o.r0, o.v0, o.mu, t); }

inline Vec3 position(const forecast::State& s, std::size_t k) { return {s.x[k], s.y[k], s.z[k]}; }

}  // namespace two_body
