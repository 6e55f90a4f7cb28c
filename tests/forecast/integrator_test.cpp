// The integrator against the exact two-body orbit: its error falls sixteen-fold when the step
// is halved (fourth order), and over many orbits the energy stays where it started.
#include <gtest/gtest.h>

#include <cmath>

#include "forecast/integrator.hpp"
#include "support/snapshot_fixture.hpp"
#include "two_body.hpp"

namespace {

using snapshot::Vec3;

// A charge around a nucleus of charge 1, 1.1 times faster than a circle: an ellipse of
// eccentricity about 0.2.
snapshot::Snapshot two_bodies() {
  return fixture::ring_snapshot({.charges = 1, .radius = 1.0, .chargeMass = 0.01, .speedFactor = 1.1});
}

// How far the charge is from where it should be after `orbits` orbits of `steps` steps each.
double error_after(const snapshot::Snapshot& s, double orbits, int steps) {
  two_body::Orbit o = two_body::orbit_of(s);
  forecast::Team team(1);
  forecast::Integrator run(forecast::State(s.particles), team);
  const double h = o.period / steps;
  const int total = static_cast<int>(std::lround(orbits * steps));
  for (int i = 0; i < total; ++i) run.step(h);
  return snapshot::norm(two_body::position(run.state(), 1) - two_body::charge_at(o, total * h));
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
  two_body::Orbit o = two_body::orbit_of(s);
  forecast::Team team(2);
  forecast::Integrator run(forecast::State(s.particles), team);
  const double e0 = run.energy();
  const Vec3 l0 = forecast::angular_momentum(run.state());
  double worst = 0.0;
  for (int orbit = 0; orbit < 50; ++orbit) {
    for (int i = 0; i < 1000; ++i) run.step(o.period / 1000.0);
    worst = std::max(worst, std::fabs(run.energy() - e0) / std::fabs(e0));
  }
  // Bounded, not growing: a symplectic method's energy error stays at its per-orbit size.
  EXPECT_LT(worst, 1e-9);
  EXPECT_LT(snapshot::norm(forecast::angular_momentum(run.state()) - l0) / snapshot::norm(l0), 1e-12);
  EXPECT_EQ(run.evaluations(), 50u * 3000u + 1u);  // the energy comes with the step's last evaluation
}

}  // namespace
