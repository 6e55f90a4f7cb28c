// Forecasts of snapshots whose fate is known apart from the program: a two-body orbit that
// holds with the swing its eccentricity gives, single circles that break up at the rate of
// their linear theory, and the samples, steps, verdicts and refusals around them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstdio>
#include <string>
#include <vector>

#include "forecast/forecast.hpp"
#include "snapshot/diagnose.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

struct Checked {
  snapshot::Snapshot snap;
  snapshot::Diagnostics d;
};

Checked checked(const snapshot::Snapshot& s) { return {s, snapshot::diagnose(s)}; }

// The 1 x 1 model `ringmodel new --circles 1 --charges 1` writes: an electron about a nucleus
// of a proton and a neutron (the masses of its parameter file, in kg), at the speed that would
// hold it on a circle about a fixed nucleus.
snapshot::Snapshot hydrogen_like() {
  const double electron = 9.10938e-31, nucleus = 1.67262e-27 + 1.67493e-27;
  return fixture::ring_snapshot({.charges = 1, .radius = 17.5, .chargeMass = electron / (electron + nucleus)});
}

TEST(Forecast, TheTwoBodyOrbitHoldsAndSwingsByItsEccentricity) {
  Checked c = checked(hydrogen_like());
  forecast::Forecast f = forecast::run_forecast(c.snap, c.d, {.orbits = 100.0});
  ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
  // The fixed-nucleus speed is sqrt(M / (m + M)) of the two-body circle's: the start is the
  // far end of an ellipse of eccentricity e = m / (m + M), whose near end lies 2e / (1 + e)
  // closer.
  const double e = c.snap.particles[1].mass / (c.snap.particles[0].mass + c.snap.particles[1].mass);
  const forecast::CircleRecord& r = f.circles[0].record;
  EXPECT_NEAR(r.low, -2.0 * e / (1.0 + e), 1e-3 * 2.0 * e);
  EXPECT_NEAR(r.departure, 2.0 * e / (1.0 + e), 1e-3 * 2.0 * e);
  EXPECT_LT(r.high, 1e-12);
  EXPECT_NEAR(r.departure, 5.44e-4, 0.01e-4);  // about 2 m_e / m_N
  EXPECT_GE(r.first[0], 0.0);                  // past 1e-6 ...
  EXPECT_LT(r.first[1], 0.0);                  // ... never 1e-3
  EXPECT_EQ(f.firstToDepart[1], 0u);
  EXPECT_EQ(f.departing(), 0u);  // the verdict: it holds
  EXPECT_NEAR(f.orbits_of_circle1(f.reached), 100.0, 1e-9);
  EXPECT_LT(f.energyDrift, 1e-10);
  EXPECT_LT(f.angularMomentumDrift, 1e-12);
  EXPECT_FALSE(f.modes.modes);  // a two-body orbit has no ring modes
  EXPECT_LE(f.step, f.circle1Period / forecast::kMinStepsPerPeriod * (1.0 + 1e-12));
}

struct Ring {
  int n;
  double anchor;  // growth in units of sqrt(q^2 / (m a^3)) about a fixed nucleus; 0: none given
};

class SingleCircle : public ::testing::TestWithParam<Ring> {};

// A single circle departs from the rounding of its start at the rates of its linear modes:
// each wave the forecast follows grows at its linear rate, and the fastest at the fastest, to
// 5 %. Which wave leads at the end depends on the rounding that seeded it: one of nearly the
// largest rate.
TEST_P(SingleCircle, BreaksUpAtTheLinearRate) {
  const Ring ring = GetParam();
  Checked c = checked(fixture::ring_snapshot({.charges = ring.n, .radius = 1.0, .chargeMass = 1e-5}));
  forecast::Forecast f = forecast::run_forecast(c.snap, c.d, {.orbits = 12.0});
  ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
  ASSERT_TRUE(f.modes.modes) << static_cast<int>(f.modes.why);
  const forecast::RingModes& m = *f.modes.modes;
  const forecast::CircleRecord& r = f.circles[0].record;
  ASSERT_GT(f.waves.leading, 0u) << "no wave was followed from 1e-10 to 1e-3";
  ASSERT_EQ(f.waves.growth.size(), m.waves.size());
  for (std::size_t k = 1; k < m.waves.size(); ++k) {
    if (f.waves.growth[k] >= 0.0) {
      EXPECT_NEAR(f.waves.growth[k] / m.waves[k].growth, 1.0, 0.05) << "wave " << k;
    }
  }
  const double measured = f.waves.growth[f.waves.fastest()];
  EXPECT_NEAR(measured / m.growth(), 1.0, 0.05);
  EXPECT_GT(f.waves.growth[f.waves.leading], 0.9 * m.growth());
  const double unit = 1.0 / std::sqrt(1e-5);  // sqrt(q^2 / (m a^3)) with q = -1, a = 1
  if (ring.anchor > 0.0) {
    EXPECT_NEAR(measured / unit, ring.anchor, 0.05 * ring.anchor);
    EXPECT_NEAR(m.growth() / unit, ring.anchor, 1e-3 * ring.anchor);  // the recoil is 1e-5 of it
  }
  // It departs by 1e-3 after growing from about the rounding of the start, 1e-16, give or take
  // a factor 30 either way (3.4 e-folds).
  ASSERT_EQ(f.firstToDepart[1], 1u);
  const double orbits = r.first[1] / f.circle1Period;
  EXPECT_NEAR(orbits, m.orbits_to_grow(1e-16, 1e-3), 3.4 / m.efolds_per_orbit());
  // The verdict: circle 1 departs, at its first time past 1e-3.
  EXPECT_EQ(f.departing(), 1u);
  EXPECT_EQ(f.departs_at(), r.first[1]);
}

INSTANTIATE_TEST_SUITE_P(Rings, SingleCircle,
                         ::testing::Values(Ring{2, 0.8150}, Ring{3, 1.2670}, Ring{6, 0.0}, Ring{7, 3.489}),
                         [](const ::testing::TestParamInfo<Ring>& param) { return "Of" + std::to_string(param.param.n); });

TEST(Forecast, SamplesFallOnTheirTimesAndStepsStayShort) {
  Checked c = checked(fixture::ring_snapshot({.charges = 3, .radius = 2.0}));
  const double period = c.d.circles[0].period;
  struct Case {
    forecast::Options options;
    double until;
    double every;
  };
  const Case cases[] = {
      {{.orbits = 2.0, .samples = 7}, 2.0 * period, 2.0 * period / 7.0},
      {{.until = 1.0, .every = 0.3}, 1.0, 0.3},     // a shorter last interval
      {{.until = 0.5, .every = 0.125}, 0.5, 0.125},  // whole intervals
  };
  for (const Case& k : cases) {
    std::vector<double> times;
    forecast::Callbacks callbacks;
    callbacks.sample = [&](const forecast::Sample& sample) {
      times.push_back(sample.t);
      EXPECT_EQ(sample.circles.size(), 1u);
      EXPECT_EQ(sample.state.size(), 4u);  // the body and the three charges
    };
    forecast::Forecast f = forecast::run_forecast(c.snap, c.d, k.options, callbacks);
    ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
    ASSERT_GE(times.size(), 2u);
    EXPECT_EQ(times.front(), 0.0);
    EXPECT_DOUBLE_EQ(times.back(), k.until);
    for (std::size_t i = 1; i + 1 < times.size(); ++i) EXPECT_NEAR(times[i], static_cast<double>(i) * k.every, 1e-12) << i;
    EXPECT_EQ(times.size(), static_cast<std::size_t>(std::ceil(k.until / k.every - 1e-9)) + 1);
    EXPECT_LE(f.step, period / 1000.0 * (1.0 + 1e-12));
    EXPECT_EQ(f.reached, k.until);
    // Three per step, and a few more for the energy.
    EXPECT_GE(f.evaluations, 3 * f.steps + 2);
    EXPECT_LE(f.evaluations, 3 * f.steps + 202);
  }
}

TEST(Forecast, BeyondItsCostCapItIsRefusedUnlessAskedFor) {
  Checked c = checked(fixture::ring_snapshot({.charges = 3, .radius = 2.0}));
  forecast::Options o{.orbits = 1.0, .costCap = 1e-9};
  forecast::Forecast refused = forecast::run_forecast(c.snap, c.d, o);
  EXPECT_FALSE(refused.ran);
  EXPECT_TRUE(refused.refused);
  EXPECT_EQ(refused.notRun, forecast::NotRun::beyondCap);
  EXPECT_GT(refused.cost.seconds, o.costCap);
  EXPECT_EQ(refused.costCap, o.costCap);
  EXPECT_EQ(refused.particles, 4u);
  EXPECT_EQ(refused.cost.steps, 1000u);
  o.beyondCap = true;
  EXPECT_TRUE(forecast::run_forecast(c.snap, c.d, o).ran);
}

TEST(Forecast, NothingToFollowWithoutCircles) {
  snapshot::Snapshot body = fixture::central_body(1.0, 1.0);
  fixture::finish(body);
  Checked c = checked(body);
  forecast::Forecast f = forecast::run_forecast(c.snap, c.d, {});
  EXPECT_FALSE(f.ran);
  EXPECT_EQ(f.notRun, forecast::NotRun::noCircle);
}

// The caller is told every step of the run in order, from 0 to the total, and may end it early:
// the run then stops at the step it was told, with everything so far.
TEST(Forecast, TellsItsProgressAndStopsWhenAsked) {
  Checked c = checked(fixture::ring_snapshot({.charges = 3, .radius = 2.0}));
  const forecast::Options o{.orbits = 2.0};
  for (const std::uint64_t stopAt : {std::uint64_t{0}, std::uint64_t{700}}) {
    std::vector<std::uint64_t> told;
    std::uint64_t total = 0;
    forecast::Callbacks callbacks;
    callbacks.progress = [&](std::uint64_t done, std::uint64_t all) {
      told.push_back(done);
      total = all;
    };
    callbacks.stop = [&] { return stopAt != 0 && told.back() == stopAt; };
    const forecast::Forecast f = forecast::run_forecast(c.snap, c.d, o, callbacks);
    ASSERT_TRUE(f.ran);
    EXPECT_GE(total, 2000u) << "at least 1000 steps per orbit of the one circle";
    const std::uint64_t last = stopAt != 0 ? stopAt : total;
    ASSERT_EQ(told.size(), last + 1);
    for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i], i);
    EXPECT_EQ(f.stopped, stopAt != 0);
    EXPECT_EQ(f.steps, last);
    EXPECT_NEAR(f.reached, static_cast<double>(last) * f.step, 1e-9 * f.until);
  }
}

}  // namespace
