// The adaptive integrator against the exact two-body orbit: halving a fixed step cuts its error
// more than four-thousand-fold (a method of high order), and with its own step control it
// follows orbits of high eccentricity through their pericentres, with the energy after every
// step that of the state it reached.
#include <gtest/gtest.h>

#include <cmath>

#include "forecast/radau.hpp"
#include "support/snapshot_fixture.hpp"
#include "two_body.hpp"

namespace {

// A charge about a nucleus of charge 1, started at the far end of an ellipse with `speed` times
// the circle's speed there: eccentricity about 1 - speed^2.
snapshot::Snapshot ellipse(double speed) {
  return fixture::ring_snapshot({.charges = 1, .radius = 1.0, .chargeMass = 0.01, .speedFactor = speed});
}

// The charge's distance from where it should be after `orbits` orbits of `steps` steps each,
// relative to the semi-major axis.
double fixed_step_error(const snapshot::Snapshot& s, int steps, int orbits) {
  const two_body::Orbit o = two_body::orbit_of(s);
  forecast::Team team(1);
  const double h = o.period / steps;
  forecast::Radau run(forecast::State(s.particles), team, snapshot::widest_lanes(), h);
  for (int i = 0; i < steps * orbits; ++i) run.step_exactly(h);
  return snapshot::norm(two_body::position(run.state(), 1) - two_body::charge_at(o, steps * orbits * h)) / o.a;
}

TEST(Radau, HalvingTheStepCutsTheErrorMoreThanFourThousandfold) {
  // Eccentricity 0.51, two orbits: a fourth-order method gains 16 a halving, this one 2^13.
  const snapshot::Snapshot s = ellipse(0.7);
  const double coarse = fixed_step_error(s, 10, 2), fine = fixed_step_error(s, 20, 2),
               finer = fixed_step_error(s, 40, 2);
  EXPECT_GT(finer, 1e-14);  // well above the rounding of 80 steps, so that the ratios measure the method
  EXPECT_GT(coarse / fine, 4096.0) << coarse << " " << fine;
  EXPECT_GT(fine / finer, 4096.0) << fine << " " << finer;
}

struct Eccentric {
  double speed;     // at the far end, of the circle's there about a fixed nucleus
  double position;  // bound on the error of the position over 10 orbits, of the semi-major axis
  double energy;    // bound on the relative change of the energy
};

class EccentricOrbit : public ::testing::TestWithParam<Eccentric> {};

// Over ten orbits, at every step: where the charge is, against Kepler's equation, and the
// energy; a step cut short to end the run ends it on its time.
TEST_P(EccentricOrbit, IsFollowedThroughItsPericentres) {
  const Eccentric c = GetParam();
  const snapshot::Snapshot s = ellipse(c.speed);
  const two_body::Orbit o = two_body::orbit_of(s);
  // The nucleus moving too: e = 1 - speed^2 M / (m + M), with M = 0.99 and m = 0.01.
  ASSERT_NEAR(o.eccentricity, 1.0 - c.speed * c.speed * 0.99, 1e-12);
  forecast::Team team(1);
  forecast::Radau run(forecast::State(s.particles), team, snapshot::widest_lanes(), o.period / 100.0);
  const double e0 = run.energy();
  const double until = 10.0 * o.period;
  double t = 0.0, position = 0.0, energy = 0.0;
  while (t < until) {
    const double most = until - t;
    const double h = run.step(most);
    t = h == most ? until : t + h;
    const two_body::Vec3 at = two_body::position(run.state(), 1);
    position = std::max(position, snapshot::norm(at - two_body::charge_at(o, t)) / o.a);
    energy = std::max(energy, std::fabs(run.energy() - e0) / std::fabs(e0));
  }
  EXPECT_LT(position, c.position);
  EXPECT_LT(energy, c.energy);
  EXPECT_EQ(run.rejected(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Radau, EccentricOrbit,
                         // Eccentricities 0.515, 0.911, 0.990, 0.9991.
                         ::testing::Values(Eccentric{0.7, 1e-12, 1e-13}, Eccentric{0.3, 1e-11, 1e-13},
                                           Eccentric{0.1, 1e-10, 1e-12}, Eccentric{0.03, 2e-9, 1e-11}));

// The energy the integrator gives after a step is that of the state it reached: kinetic plus
// Coulomb energy summed here over every pair in extended precision.
TEST(Radau, TheEnergyAfterEveryStepIsThatOfTheStateReached) {
  const snapshot::Snapshot s =
      fixture::ring_snapshot({.charges = 5, .radius = 1.0, .chargeMass = 1e-3, .speedFactor = 0.8});
  forecast::Team team(2);
  forecast::Radau run(forecast::State(s.particles), team, snapshot::widest_lanes(), 1e-3);
  for (int i = 0; i < 40; ++i) {
    run.step(1.0);
    const forecast::State& now = run.state();
    long double energy = 0.0L;
    for (std::size_t a = 0; a < now.size(); ++a) {
      energy += 0.5L * now.mass[a] * (now.vx[a] * now.vx[a] + now.vy[a] * now.vy[a] + now.vz[a] * now.vz[a]);
      for (std::size_t b = a + 1; b < now.size(); ++b) {
        const long double dx = now.x[a] - now.x[b], dy = now.y[a] - now.y[b], dz = now.z[a] - now.z[b];
        energy += now.charge[a] * now.charge[b] / std::sqrt(dx * dx + dy * dy + dz * dz);
      }
    }
    ASSERT_NEAR(run.energy(), static_cast<double>(energy), 1e-13 * std::fabs(static_cast<double>(energy)))
        << "after step " << i + 1;
  }
}

}  // namespace
