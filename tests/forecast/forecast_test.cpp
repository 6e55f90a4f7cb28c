// Forecasts of snapshots whose fate is known apart from the program: two-body orbits bounded
// with the swing and period of their ellipses, three circles that independent integrators found
// bounded, single circles that break up at the rate of their linear theory from the rounding
// of their start, and the samples, steps, verdicts and refusals around them.
#include <gtest/gtest.h>

#include <algorithm>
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

// The masses of the parameter file ringmodel new writes, in kg.
constexpr double kElectron = 9.10938e-31, kProton = 1.67262e-27, kNeutron = 1.67493e-27;

// One charge about a nucleus of one charge at the speed that would hold it on a circle about a
// fixed nucleus: the far end of a two-body ellipse of eccentricity e = m / (m + M), whose near
// end lies 2e / (1 + e) closer, and whose period is 2 pi sqrt(a^3 / mu) with a = R / (1 + e) and
// mu = q^2 (1 / m + 1 / M).
struct TwoBody {
  const char* what;
  double nucleus;  // its mass over the charge's
  double swing;    // 2e / (1 + e), worked out by hand
};

TEST(Forecast, ATwoBodyOrbitIsBoundedWithTheSwingAndPeriodOfItsEllipse) {
  const TwoBody cases[] = {
      {"two nucleons", (kProton + kNeutron) / kElectron, 5.439456e-4},
      {"one nucleon", kProton / kElectron, 1.088050e-3},
      {"a nucleus of 100 electron masses", 100.0, 1.960784e-2},
  };
  for (const TwoBody& c : cases) {
    SCOPED_TRACE(c.what);
    const double m = 1.0 / (1.0 + c.nucleus), radius = 17.5;
    Checked k = checked(fixture::ring_snapshot({.charges = 1, .radius = radius, .chargeMass = m}));
    forecast::Forecast f = forecast::run_forecast(k.snap, k.d, {.orbits = 100.0});
    ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
    const double e = m / (m + (1.0 - m));
    EXPECT_NEAR(2.0 * e / (1.0 + e), c.swing, 1e-6 * c.swing);  // the anchor, from the masses
    const forecast::CircleRecord& r = f.circles[0].record;
    EXPECT_NEAR(r.low, -c.swing, 1e-3 * c.swing);
    EXPECT_LT(r.high, 1e-12);
    const forecast::CircleMotion& motion = f.circles[0].motion;
    EXPECT_EQ(motion.kind, forecast::Kind::bounded);
    EXPECT_NEAR(motion.swing, c.swing, 1e-3 * c.swing);
    const double a = radius / (1.0 + e), mu = 1.0 / m + 1.0 / (1.0 - m);
    const double period = 2.0 * std::numbers::pi * std::sqrt(a * a * a / mu);
    EXPECT_NEAR(motion.swingPeriod, period, 1e-3 * period);
    EXPECT_EQ(motion.growth, 0.0);
    EXPECT_EQ(f.kind, forecast::Kind::bounded);
    EXPECT_EQ(f.kindCircle, 1u);
    EXPECT_NEAR(f.orbits_of_circle1(f.reached), 100.0, 1e-9);
    EXPECT_EQ(f.limiting, 0u);  // a two-body orbit has no ring modes and no ceiling
    EXPECT_FALSE(f.lone_modes()->modes);
    EXPECT_TRUE(f.fate.ionised.empty());
    EXPECT_EQ(f.fate.bound, 1u);
    EXPECT_EQ(f.fate.closePasses, 0u);
    EXPECT_NEAR(f.fate.circles[0].closest, radius * (1.0 - c.swing), 1e-3 * radius * c.swing);
    EXPECT_LT(f.energyDrift, 1e-10);
    EXPECT_LT(f.angularMomentumDrift, 1e-12);
  }
}

// The model `ringmodel new --circles 3 --charges 4 --radii FILE` makes of radii 1, 3 and 9 with
// alternating start phases, about a nucleus of 12 protons and 12 neutrons. Independent
// integrators found it bounded over 3 orbits of circle 1, its circles swinging by at most
// 1.1e-2, 2.3e-2 and 3.2e-3, before circle 1 breaks up after 7.9.
TEST(Forecast, ThreeCirclesOfFourAtRadiiOneThreeNineAreBoundedOverThreeOrbits) {
  const double m = kElectron / (12.0 * (kElectron + kProton + kNeutron));
  const double half = std::numbers::pi / 4.0;
  Checked k = checked(fixture::circles_snapshot(12.0, m, {{4, 1.0, 0.0}, {4, 3.0, half}, {4, 9.0, 0.0}}));
  ASSERT_EQ(k.d.circles.size(), 3u);
  forecast::Forecast f = forecast::run_forecast(k.snap, k.d, {.orbits = 3.0});
  ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
  const double swings[] = {1.1e-2, 2.3e-2, 3.2e-3};
  for (std::size_t c = 0; c < 3; ++c) {
    const forecast::CircleMotion& motion = f.circles[c].motion;
    EXPECT_EQ(motion.kind, forecast::Kind::bounded) << "circle " << c + 1;
    EXPECT_NEAR(motion.swing, swings[c], 0.05 * swings[c]) << "circle " << c + 1;
  }
  // Circle 1 swings at the rate circle 2's charges pass it, about once an orbit.
  EXPECT_NEAR(f.circles[0].motion.swingPeriod / f.circle1Period, 1.0, 0.05);
  EXPECT_EQ(f.kind, forecast::Kind::bounded);
  EXPECT_EQ(f.kindCircle, 2u);  // the widest swing
  // Its ceiling: circle 1 as a ring of 4 about the nucleus' 12 charges.
  EXPECT_EQ(f.limiting, 1u);
  EXPECT_EQ(f.circles[0].ceiling.centralCharge, 12.0);
  EXPECT_EQ(f.circles[1].ceiling.centralCharge, 8.0);
  EXPECT_EQ(f.circles[2].ceiling.centralCharge, 4.0);
}

struct Ring {
  int n;
  double anchor;  // growth in units of sqrt(q^2 / (m a^3)) about a fixed nucleus; 0: none given
};

class SingleCircle : public ::testing::TestWithParam<Ring> {};

// A single circle breaks up from the rounding of its start at the rates of its linear modes:
// each wave the forecast follows grows at its linear rate, and the fastest at the fastest, to
// 5 %; the circle's departure rises as an exponential at the rate of the wave that leads, to
// 5 %. Which wave leads depends on the rounding that seeded it: one of nearly the largest rate.
// From a seed of about 1e-16 it breaks up by 10 % after ln(1e15) over that rate.
TEST_P(SingleCircle, BreaksUpAtTheLinearRate) {
  const Ring ring = GetParam();
  Checked c = checked(fixture::ring_snapshot({.charges = ring.n, .radius = 1.0, .chargeMass = 1e-5}));
  forecast::Forecast f = forecast::run_forecast(c.snap, c.d, {.orbits = 12.0});
  ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
  ASSERT_TRUE(f.lone_modes()->modes) << static_cast<int>(f.lone_modes()->why);
  const forecast::RingModes& m = *f.lone_modes()->modes;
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

  const forecast::CircleMotion& motion = f.circles[0].motion;
  EXPECT_EQ(motion.kind, forecast::Kind::brokenUp);
  EXPECT_EQ(motion.brokenUpAt, r.first[2]);
  const double leading = m.waves[f.waves.leading].growth;
  EXPECT_NEAR(motion.growth / leading, 1.0, 0.05);
  EXPECT_TRUE(motion.seeded());
  EXPECT_NEAR(std::log10(motion.growthSeed), -16.0, 1.5);
  const double broken = motion.brokenUpAt / f.circle1Period;
  EXPECT_NEAR(broken, std::log(0.1 / 1e-16) / (leading * f.circle1Period), 3.4 / m.efolds_per_orbit());
  EXPECT_EQ(f.limiting, 1u);
  EXPECT_NEAR(f.circles[0].ceiling.time, std::log(0.1 / 1e-16) / m.growth(), 1e-9 * f.circles[0].ceiling.time);

  // The verdict: circle 1 broke up, the first.
  EXPECT_EQ(f.kind, forecast::Kind::brokenUp);
  EXPECT_EQ(f.kindCircle, 1u);
}

INSTANTIATE_TEST_SUITE_P(Rings, SingleCircle,
                         ::testing::Values(Ring{2, 0.8150}, Ring{3, 1.2670}, Ring{6, 0.0}, Ring{7, 3.489}),
                         [](const ::testing::TestParamInfo<Ring>& param) { return "Of" + std::to_string(param.param.n); });

// One circle of 6 about a charge of 6 grows 9.15 e-folds per orbit out of the rounding of its
// start, about 1e-16, beneath the fixed step's own breathing, about 1e-9 at 1000 steps per
// orbit (the adaptive step's noise is some 1e-14, above which the growth shows sooner): after 1 orbit its growth is still below that (1e-12), after 3 it has risen above it
// to about 1e-4, and by 10 % it breaks up after about 3.8.
TEST(Forecast, OneCircleIsBoundedThenGrowingThenBrokenUpAsItsInstabilityRises) {
  Checked c = checked(fixture::ring_snapshot({.charges = 6, .radius = 1.0, .chargeMass = 1e-5}));
  struct Case {
    double orbits;
    forecast::Kind kind;
  };
  const Case cases[] = {{1.0, forecast::Kind::bounded}, {3.0, forecast::Kind::growing}, {5.0, forecast::Kind::brokenUp}};
  // Linear theory says how far its ceiling lies, whatever the run saw: ln(1e15) / 9.15 e-folds
  // per orbit, 3.8 orbits.
  const double ceiling = std::log(1e15) / 9.148;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.orbits);
    // The fixed step, whose breathing is the floor named above.
    forecast::Forecast f = forecast::run_forecast(c.snap, c.d, {.orbits = k.orbits, .method = forecast::Method::fixed});
    ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
    EXPECT_EQ(f.kind, k.kind) << static_cast<int>(f.kind);
    EXPECT_EQ(f.kindCircle, 1u);
    EXPECT_EQ(f.limiting, 1u);
    EXPECT_NEAR(f.orbits_of_circle1(f.circles[0].ceiling.time), ceiling, 1e-3 * ceiling);
    const forecast::CircleMotion& m = f.circles[0].motion;
    EXPECT_EQ(m.growth > 0.0, k.kind != forecast::Kind::bounded);
    EXPECT_EQ(m.seeded(), k.kind != forecast::Kind::bounded);
  }
}

// Either method ends a step on every sampling time; the fixed step stays within its share of the
// shortest period, taking three force evaluations a step and one at the start, where the energy
// comes with the step's last evaluation.
TEST(Forecast, SamplesFallOnTheirTimesAndStepsStayShort) {
  // A two-body orbit, which neither method loses.
  Checked c = checked(fixture::ring_snapshot({.charges = 1, .radius = 2.0, .speedFactor = 0.9}));
  const double period = c.d.circles[0].period;
  struct Case {
    forecast::Options options;
    double until;
    double every;
  };
  std::vector<Case> cases;
  for (forecast::Method m : {forecast::Method::fixed, forecast::Method::adaptive}) {
    cases.push_back({{.orbits = 2.0, .samples = 7, .method = m}, 2.0 * period, 2.0 * period / 7.0});
    cases.push_back({{.until = 1.0, .every = 0.3, .method = m}, 1.0, 0.3});     // a shorter last interval
    cases.push_back({{.until = 0.5, .every = 0.125, .method = m}, 0.5, 0.125});  // whole intervals
    // Samples far shorter than the adaptive step, and a little longer than the fixed one.
    cases.push_back({{.until = 0.01, .every = 0.001, .method = m}, 0.01, 0.001});
    cases.push_back({{.until = 0.03, .every = 1.01 * period / 1000.0, .method = m}, 0.03, 1.01 * period / 1000.0});
  }
  for (const Case& k : cases) {
    SCOPED_TRACE((k.options.method == forecast::Method::fixed ? "fixed, until " : "adaptive, until ") +
                 std::to_string(k.until));
    std::vector<double> times;
    forecast::Callbacks callbacks;
    callbacks.sample = [&](const forecast::Sample& sample) {
      times.push_back(sample.t);
      EXPECT_EQ(sample.circles.size(), 1u);
      EXPECT_EQ(sample.state.size(), 2u);  // the body and the charge
    };
    forecast::Forecast f = forecast::run_forecast(c.snap, c.d, k.options, callbacks);
    ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
    ASSERT_GE(times.size(), 2u);
    EXPECT_EQ(times.front(), 0.0);
    EXPECT_DOUBLE_EQ(times.back(), k.until);
    for (std::size_t i = 1; i + 1 < times.size(); ++i) EXPECT_NEAR(times[i], static_cast<double>(i) * k.every, 1e-12) << i;
    EXPECT_EQ(times.size(), static_cast<std::size_t>(std::ceil(k.until / k.every - 1e-9)) + 1);
    EXPECT_EQ(f.reached, k.until);
    EXPECT_EQ(f.stop, forecast::Stop::none);
    EXPECT_LT(f.energyDrift, f.energyBound);
    if (k.options.method == forecast::Method::fixed) {
      EXPECT_LE(f.step, period / 1000.0 * (1.0 + 1e-12));
      EXPECT_EQ(f.evaluations, 3 * f.steps + 1);
    }
  }
}

// A ring of three breaks up after about six orbits, and the adaptive step then follows its
// charges' close passes in short steps. Given a budget of half the work the whole run takes, the
// forecast is that run up to the step that spends it: the same steps, the same break-up, the
// progress told to its end; it says what the rest would take.
TEST(Forecast, AtItsBudgetItStopsAfterTheSameStepsAsARunToTheEnd) {
  Checked c = checked(fixture::ring_snapshot({.charges = 3, .radius = 2.0}));
  forecast::Options o{.orbits = 12.0, .unlimited = true};
  const forecast::Forecast whole = forecast::run_forecast(c.snap, c.d, o);
  ASSERT_EQ(whole.stop, forecast::Stop::none);
  EXPECT_EQ(whole.cost.budgetBy, forecast::Budget::none);
  ASSERT_EQ(whole.kind, forecast::Kind::brokenUp);
  const double brokenUp = whole.circles[0].motion.brokenUpAt;

  o = {.orbits = 12.0, .budgetPairTerms = whole.pairTerms / 2};
  std::uint64_t told = 0, total = 0;
  const forecast::Forecast half = forecast::run_forecast(c.snap, c.d, o, {.progress = [&](std::uint64_t done, std::uint64_t all) {
    told = done;
    total = all;
  }});
  ASSERT_EQ(half.stop, forecast::Stop::budget);
  EXPECT_EQ(half.cost.budgetBy, forecast::Budget::given);
  EXPECT_GE(half.pairTerms, o.budgetPairTerms);
  EXPECT_LT(half.pairTerms - o.budgetPairTerms, 200 * 6u);  // within a step, each evaluation of 6 pairs
  EXPECT_LT(half.steps, whole.steps);
  // After the break-up the steps are short: half the work is spent after it.
  EXPECT_GT(half.reached, brokenUp);
  EXPECT_LT(half.reached, half.until);
  EXPECT_EQ(half.circles[0].motion.brokenUpAt, brokenUp);
  EXPECT_EQ(half.circles[0].record.first, whole.circles[0].record.first);
  EXPECT_EQ(told, total);
  // What the rest would take: about the other half of the work, at the rate of the run's last
  // stretch (within a factor of a few: the close passes come and go).
  EXPECT_GT(half.restPairTerms, 0.1 * static_cast<double>(whole.pairTerms - half.pairTerms));
  EXPECT_LT(half.restPairTerms, 10.0 * static_cast<double>(whole.pairTerms - half.pairTerms));
  EXPECT_GT(half.restSeconds, 0.0);
}

// A forecast whose budget is spent before it starts (a time no machine sums a step in) is run all
// the same, to the step that spends it, and says so; the fixed step alike.
TEST(Forecast, BeyondItsBudgetItRunsAStepAndStops) {
  Checked c = checked(fixture::ring_snapshot({.charges = 3, .radius = 2.0}));
  for (forecast::Method m : {forecast::Method::adaptive, forecast::Method::fixed}) {
    const forecast::Forecast f = forecast::run_forecast(c.snap, c.d, {.orbits = 1.0, .method = m, .budgetSeconds = 1e-12});
    ASSERT_TRUE(f.ran);
    EXPECT_FALSE(f.refused);
    EXPECT_EQ(f.cost.budgetBy, forecast::Budget::time);
    EXPECT_EQ(f.stop, forecast::Stop::budget);
    EXPECT_EQ(f.steps, 1u);
    EXPECT_GT(f.reached, 0.0);
    EXPECT_LT(f.reached, f.until);
    EXPECT_EQ(f.particles, 4u);
  }
  // Without a budget it runs to its end, whatever its estimate.
  const forecast::Forecast f =
      forecast::run_forecast(c.snap, c.d, {.orbits = 1.0, .budgetSeconds = 1e-12, .unlimited = true});
  EXPECT_EQ(f.stop, forecast::Stop::none);
  EXPECT_EQ(f.reached, f.until);
}

TEST(Forecast, NothingToFollowWithoutCircles) {
  snapshot::Snapshot body = fixture::central_body(1.0, 1.0);
  fixture::finish(body);
  Checked c = checked(body);
  forecast::Forecast f = forecast::run_forecast(c.snap, c.d, {});
  EXPECT_FALSE(f.ran);
  EXPECT_EQ(f.notRun, forecast::NotRun::noCircle);
}

// The caller is told how far the run has come after every step, in order, from 0 to the whole
// run, and may end it early: the run then stops at that step, with everything so far.
TEST(Forecast, TellsItsProgressAndStopsWhenAsked) {
  Checked c = checked(fixture::ring_snapshot({.charges = 3, .radius = 2.0}));
  for (forecast::Method m : {forecast::Method::fixed, forecast::Method::adaptive}) {
    const forecast::Options o{.orbits = 2.0, .method = m};
    for (const std::size_t stopAt : {std::size_t{0}, std::size_t{70}}) {
      SCOPED_TRACE(stopAt);
      std::vector<std::uint64_t> told;
      std::uint64_t total = 0;
      forecast::Callbacks callbacks;
      callbacks.progress = [&](std::uint64_t done, std::uint64_t all) {
        told.push_back(done);
        total = all;
      };
      callbacks.stop = [&] { return stopAt != 0 && told.size() == stopAt + 1; };
      const forecast::Forecast f = forecast::run_forecast(c.snap, c.d, o, callbacks);
      ASSERT_TRUE(f.ran);
      ASSERT_EQ(told.size(), f.steps + 1);
      EXPECT_EQ(told.front(), 0u);
      EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
      EXPECT_NEAR(static_cast<double>(told.back()) / static_cast<double>(total), f.reached / f.until, 1e-6);
      EXPECT_EQ(f.stop, stopAt != 0 ? forecast::Stop::asked : forecast::Stop::none);
      if (stopAt != 0) {
        EXPECT_EQ(f.steps, stopAt);
        EXPECT_LT(f.reached, f.until);
      } else {
        EXPECT_EQ(told.back(), total);
      }
    }
  }
}

// A ring of three breaks up within a few orbits, and its charges then pass close to each other and
// to the body. The fixed step cannot follow them: it stops at the first step whose energy drifts
// beyond its bound, keeping what came before; the adaptive step holds its own, far tighter bound
// over the same run.
TEST(Forecast, TheFixedStepStopsWhereItLosesTheEnergy) {
  Checked c = checked(fixture::ring_snapshot({.charges = 3, .radius = 2.0}));
  const forecast::Forecast fixed = forecast::run_forecast(c.snap, c.d, {.orbits = 12.0, .method = forecast::Method::fixed});
  ASSERT_TRUE(fixed.ran);
  ASSERT_EQ(fixed.stop, forecast::Stop::energy);
  EXPECT_EQ(fixed.energyBound, 1e-6);
  EXPECT_GT(fixed.stopDrift, 1e-6);
  EXPECT_LE(fixed.energyDrift, 1e-6);
  EXPECT_LT(fixed.reached, fixed.stopAt);
  EXPECT_LT(fixed.stopAt, fixed.until);
  ASSERT_EQ(fixed.end.size(), 4u);
  const forecast::Forecast adaptive = forecast::run_forecast(c.snap, c.d, {.orbits = 12.0});
  EXPECT_EQ(adaptive.stop, forecast::Stop::none);
  EXPECT_EQ(adaptive.reached, adaptive.until);
  EXPECT_LT(adaptive.energyDrift, 1e-10);
}

}  // namespace
