// The linear ceilings of a model of several circles: each circle as a ring about the charge
// inside it. For two circles of 6 at radii 1 and 4, the outer turned by pi / 12, about nuclei of
// 12, 18, 24 and 36 charges, the inner ring about the whole nucleus predicts (independently
// worked out) 4.53, 5.36, 6.03 and 7.12 orbits from 1e-16 to 1e-3, and integrations measured
// 4.46, 5.46, 5.89 and 7.09.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "forecast/ceilings.hpp"
#include "forecast/forecast.hpp"
#include "snapshot/diagnose.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

struct Nucleus {
  double charge;
  double predicted, measured;  // orbits of circle 1 to a departure of 1e-3
};

TEST(Ceilings, TheInnerCircleAboutTheWholeNucleusPredictsHowLongTwoCirclesHold) {
  const Nucleus cases[] = {{12.0, 4.53, 4.46}, {18.0, 5.36, 5.46}, {24.0, 6.03, 5.89}, {36.0, 7.12, 7.09}};
  for (const Nucleus& c : cases) {
    SCOPED_TRACE(c.charge);
    const snapshot::Snapshot s =
        fixture::circles_snapshot(c.charge, 1e-5, {{6, 1.0, 0.0}, {6, 4.0, std::numbers::pi / 12.0}});
    const snapshot::Diagnostics d = snapshot::diagnose(s);
    const std::vector<forecast::Ceiling> ceilings = forecast::ceilings(s, d);
    ASSERT_EQ(ceilings.size(), 2u);
    EXPECT_EQ(ceilings[0].centralCharge, c.charge);
    EXPECT_EQ(ceilings[1].centralCharge, c.charge - 6.0);
    ASSERT_TRUE(ceilings[0].modes.modes) << static_cast<int>(ceilings[0].modes.why);
    EXPECT_NEAR(ceilings[0].modes.modes->orbits_to_grow(1e-16, 1e-3), c.predicted, 0.006);
    // The outer circle turns so much more slowly that the inner limits the model.
    EXPECT_EQ(forecast::limiting(ceilings), 1u);
    // With the fixed step, as measured. The times grow from the seed the integration's own
    // arithmetic sows, so they hold to the precision a seed allows: a decade of seed, ln 10 over
    // the e-folds per orbit (the adaptive step sows less, and its circles hold up to a decade
    // longer).
    const forecast::Forecast f =
        forecast::run_forecast(s, d, {.orbits = 9.0, .method = forecast::Method::fixed});
    ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
    const double decade = std::log(10.0) / ceilings[0].modes.modes->efolds_per_orbit();
    EXPECT_NEAR(f.circles[0].record.first[1] / f.circle1Period, c.measured, decade);
    EXPECT_EQ(f.limiting, 1u);
    EXPECT_EQ(f.kindCircle, 1u);
  }
}

TEST(Ceilings, ACircleWhoseChargesDifferHasNone) {
  snapshot::Snapshot s = fixture::circles_snapshot(12.0, 1e-5, {{6, 1.0, 0.0}, {6, 4.0, std::numbers::pi / 6.0}});
  s.particles[2].mass *= 2.0;
  fixture::finish(s);
  const std::vector<forecast::Ceiling> differ = forecast::ceilings(s, snapshot::diagnose(s));
  ASSERT_EQ(differ.size(), 2u);
  EXPECT_FALSE(differ[0].modes.modes);
  EXPECT_EQ(differ[0].modes.why, forecast::NoModes::unequalCharges);
  EXPECT_LT(differ[0].time, 0.0);
  EXPECT_TRUE(differ[1].modes.modes);
  EXPECT_EQ(forecast::limiting(differ), 2u);
}

}  // namespace
