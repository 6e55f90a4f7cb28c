// What a system becomes, on two-body orbits whose end is known in closed form: a charge faster
// than its escape speed leaves with positive energy, one on an ellipse stays bound however it
// moves at the end, and one started slowly passes the central body at the pericentre of its
// ellipse.
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
