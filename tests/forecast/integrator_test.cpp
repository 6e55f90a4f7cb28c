// The integrator against the exact two-body orbit: its error falls sixteen-fold when the step
// is halved (fourth order), and over many orbits the energy stays where it started.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "forecast/integrator.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

using snapshot::Vec3;

// A charge around a nucleus of charge 1, 1.1 times faster than a circle: an ellipse of
// eccentricity about 0.2.
snapshot::Snapshot two_bodies() {
  return fixture::ring_snapshot({.charges = 1, .radius = 1.0, .chargeMass = 0.01, .speedFactor = 1.1});
}

// The exact orbit: the separation after time t from the separation r0 and relative velocity v0,
// by Lagrange's f and g with Kepler's equation in the eccentric anomaly's change x:
//   n t = x + (r0 . v0) / sqrt(mu a) (1 - cos x) - (1 - r0 / a) sin x.
Vec3 kepler(Vec3 r0, Vec3 v0, double mu, double t) {
  double r = snapshot::norm(r0);
  double a = 1.0 / (2.0 / r - snapshot::dot(v0, v0) / mu);
  double n = std::sqrt(mu / (a * a * a));
  double radial = snapshot::dot(r0, v0) / std::sqrt(mu * a);
  double x = n * t;
  for (int i = 0; i < 60; ++i) {
    double f = x + radial * (1.0 - std::cos(x)) - (1.0 - r / a) * std::sin(x) - n * t;
    double df = 1.0 + radial * std::sin(x) - (1.0 - r / a) * std::cos(x);
    x -= f / df;
  }
  double f = 1.0 - a / r * (1.0 - std::cos(x));
  double g = t - (x - std::sin(x)) / n;
  return f * r0 + g * v0;
}

struct Orbit {
  Vec3 r0, v0;
  double mu = 0.0, period = 0.0, share = 0.0;  // share: the charge's part of the separation
};

Orbit orbit_of(const snapshot::Snapshot& s) {
  const snapshot::Particle& body = s.particles[0];
  const snapshot::Particle& charge = s.particles[1];
  Orbit o;
  o.r0 = charge.pos - body.pos;
  o.v0 = charge.vel - body.vel;
  o.mu = -charge.charge * body.charge * (1.0 / charge.mass + 1.0 / body.mass);
  double a = 1.0 / (2.0 / snapshot::norm(o.r0) - snapshot::dot(o.v0, o.v0) / o.mu);
  o.period = 2.0 * std::numbers::pi * std::sqrt(a * a * a / o.mu);
  o.share = body.mass / (body.mass + charge.mass);
  return o;
}

// How far the charge is from where it should be after `orbits` orbits of `steps` steps each.
double error_after(const snapshot::Snapshot& s, double orbits, int steps) {
  Orbit o = orbit_of(s);
  forecast::Team team(1);
  forecast::Integrator run(forecast::State(s.particles), team);
  const double h = o.period / steps;
  const int total = static_cast<int>(std::lround(orbits * steps));
  for (int i = 0; i < total; ++i) run.step(h);
  Vec3 exact = o.share * kepler(o.r0, o.v0, o.mu, total * h);  // the centre of mass stays at the origin
  const forecast::State& now = run.state();
  return snapshot::norm(Vec3{now.x[1], now.y[1], now.z[1]} - exact);
}

TEST(Integrator, HalvingTheStepCutsTheErrorSixteenfold) {
  snapshot::Snapshot s = two_bodies();
  double coarse = error_after(s, 3.0, 40), fine = error_after(s, 3.0, 80), finer = error_after(s, 3.0, 160);
  EXPECT_GT(coarse, 1e-9);  // well above rounding, so that the ratios measure the method
  EXPECT_NEAR(coarse / fine, 16.0, 2.5) << coarse << " " << fine;
  EXPECT_NEAR(fine / finer, 16.0, 2.5) << fine << " " << finer;
}

TEST(Integrator, KeepsTheEnergyAndTheAngularMomentum) {
  snapshot::Snapshot s = two_bodies();
  Orbit o = orbit_of(s);
  forecast::Team team(2);
  forecast::Integrator run(forecast::State(s.particles), team);
  const double e0 = run.energy();
  const Vec3 l0 = run.angular_momentum();
  double worst = 0.0;
  for (int orbit = 0; orbit < 50; ++orbit) {
    for (int i = 0; i < 1000; ++i) run.step(o.period / 1000.0);
    worst = std::max(worst, std::fabs(run.energy() - e0) / std::fabs(e0));
  }
  // Bounded, not growing: a symplectic method's energy error stays at its per-orbit size.
  EXPECT_LT(worst, 1e-9);
  EXPECT_LT(snapshot::norm(run.angular_momentum() - l0) / snapshot::norm(l0), 1e-12);
  EXPECT_EQ(run.evaluations(), 50u * 3000u + 51u);
}

}  // namespace
