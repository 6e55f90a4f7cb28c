// What a system becomes, on two-body orbits whose end is known in closed form: a charge faster
// than its escape speed leaves with positive energy, one on an ellipse stays bound however it
// moves at the end, and one started slowly passes the central body at the pericentre of its
// ellipse. A ring whose own push gives its charges positive energy with the rest frozen, but
// which only swings, loses none; and the rule itself, judged against the rest as one body.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "forecast/fate.hpp"
#include "forecast/forecast.hpp"
#include "snapshot/diagnose.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

// One charge at radius 1 about a charge of 1, `factor` times the speed of a circle about a
// fixed nucleus: its energy about the body, 1/2 m v^2 - 1 / r, is (factor^2 / 2 - 1) at the
// start, positive from factor sqrt(2) on.
snapshot::Snapshot two_bodies(double factor) {
  return fixture::ring_snapshot({.charges = 1, .radius = 1.0, .chargeMass = 1e-3, .speedFactor = factor});
}

TEST(Fate, AChargeFasterThanItsEscapeLeavesAndOneOnAnEllipseStaysBound) {
  struct Case {
    double factor;
    double orbits;  // of its start circle's period at its start speed
    bool leaves;
  };
  const Case cases[] = {{1.5, 3.0, true}, {1.3, 2.3, false}, {1.3, 2.8, false}, {0.8, 1.7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    const snapshot::Snapshot s = two_bodies(c.factor);
    const forecast::Forecast f = forecast::run_forecast(s, {.orbits = c.orbits});
    ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
    EXPECT_EQ(f.fate.ionised.size(), c.leaves ? 1u : 0u);
    if (c.leaves) {
      EXPECT_EQ(f.fate.ionised[0], 1u);
    }
    EXPECT_EQ(f.fate.bound, c.leaves ? 0u : 1u);
    EXPECT_EQ(f.fate.circles[0].ionised.size(), c.leaves ? 1u : 0u);
  }
}

TEST(Fate, ASlowChargePassesCloseToTheBodyAtThePericentreOfItsEllipse) {
  const double factor = 0.3, m = 1e-3;
  const snapshot::Snapshot s = two_bodies(factor);
  // The relative orbit: mu = q^2 (1 / m + 1 / M), from r = 1 at right angles with speed v.
  const double mu = 1.0 / m + 1.0 / (1.0 - m), v = factor * std::sqrt(1.0 / m);
  const double a = 1.0 / (2.0 - v * v / mu), e = std::sqrt(1.0 - v * v / (mu * a));
  const double pericentre = a * (1.0 - e);
  ASSERT_LT(pericentre, forecast::kClosePass);  // within 10 % of its radius: a close pass
  const forecast::Forecast f = forecast::run_forecast(s, {.orbits = 1.0, .stepsPerPeriod = 20000.0});
  ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
  const forecast::CircleFate& c = f.fate.circles[0];
  EXPECT_NEAR(c.closest, pericentre, 0.02 * pericentre);
  EXPECT_EQ(c.closestParticle, 1u);
  EXPECT_EQ(c.closePasses, 1u);
  EXPECT_EQ(f.fate.closePasses, 1u);
  EXPECT_EQ(f.fate.closestCircle, 1u);
  EXPECT_TRUE(f.fate.ionised.empty());
}

// Eight charges at radius 2 about a nucleus of 8: the push of the other seven (fixture::ring_push)
// is large enough that a charge's energy with every other particle held where it is,
// 1/2 m v^2 + q phi, is above zero at the start, yet over half an orbit the ring only swings.
TEST(Fate, ARingThatOnlySwingsLosesNoChargeThoughItsFrozenEnergyIsPositive) {
  const fixture::Ring ring{.charges = 8};
  const double v = fixture::balanced_speed(ring);
  double phi = 8.0 / ring.radius;  // the nucleus, less the other charges at chords 2 R sin(k pi / 8)
  for (int k = 1; k < 8; ++k) phi -= 1.0 / (2.0 * ring.radius * std::sin(k * std::numbers::pi / 8));
  ASSERT_GT(0.5 * ring.chargeMass * v * v - phi, 0.0);

  const forecast::Forecast f = forecast::run_forecast(fixture::ring_snapshot(ring), {.orbits = 0.5});
  ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
  EXPECT_NE(f.kind, forecast::Kind::brokenUp);
  EXPECT_TRUE(f.fate.ionised.empty());
  EXPECT_EQ(f.fate.bound, 8u);
}

// A body of charge Q at the origin, a bound companion of charge -1 at (0.5, 0, 0), and the charge
// judged, -1 at (d, 0, 0) moving along x at `speed` times its escape speed from the other two
// taken as one body: 1/2 mu u^2 = |q Q_rest| / r from their centre of mass. The largest start
// radius is 1, so the charge is outside from 2 on.
TEST(Fate, AChargeHasLeftWhenOutsideTheRestMovingAwayWithPositiveEnergyAgainstIt) {
  struct Case {
    const char* what;
    double bodyCharge, d, speed;  // speed: signed, outward positive
    bool left;
  };
  const Case cases[] = {
      {"outside, outward, above escape", 2.0, 3.0, 1.05, true},
      {"outside, outward, below escape", 2.0, 3.0, 0.95, false},
      {"outside, inward, above escape", 2.0, 3.0, -1.05, false},
      {"inside, outward, far above escape", 2.0, 1.9, 3.0, false},
      {"outside a rest that repels, slowly outward", 0.5, 3.0, 0.01, true},
      {"outside a rest that repels, inward", 0.5, 3.0, -0.01, false},
  };
  const double m = 1e-3, companion = 1e-3, body = 1.0 - m - companion;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double restMass = body + companion, restCharge = c.bodyCharge - 1.0;
    const double centre = 0.5 * companion / restMass, r = c.d - centre;
    const double mu = m * restMass / (m + restMass);
    const double escape = std::sqrt(2.0 * std::fabs(restCharge) / (mu * r));
    forecast::State s;
    s.x = {0.0, 0.5, c.d};
    s.y = s.z = {0.0, 0.0, 0.0};
    s.vx = {0.0, 0.0, c.speed * escape};
    s.vy = s.vz = {0.0, 0.0, 0.0};
    s.charge = {c.bodyCharge, -1.0, -1.0};
    s.mass = {body, companion, m};
    const std::vector<bool> left = forecast::leaving(s, 1.0);
    EXPECT_FALSE(left[0]);
    EXPECT_EQ(left[2], c.left);
  }
}

}  // namespace
