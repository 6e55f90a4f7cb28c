// How sure a forecast is: a ring's break-up comes ln(100) / rate earlier from a seed a hundred
// times larger (the seed law), the copies of an ensemble are the same for a seed on any number
// of threads, and an ensemble tells the outcomes every run agrees on from those the seed sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "forecast/ensemble.hpp"
#include "snapshot/diagnose.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

snapshot::Snapshot ring_of(int n) { return fixture::ring_snapshot({.charges = n, .radius = 1.0, .chargeMass = 1e-5}); }

TEST(Ensemble, APerturbationMovesEachValueByAtMostItsShareAndIsTheSameForItsSeed) {
  const snapshot::Snapshot s = ring_of(6);
  const std::vector<snapshot::Particle> a = forecast::perturbed(s.particles, 1e-6, 7, 1);
  const std::vector<snapshot::Particle> again = forecast::perturbed(s.particles, 1e-6, 7, 1);
  const std::vector<snapshot::Particle> other = forecast::perturbed(s.particles, 1e-6, 7, 2);
  ASSERT_EQ(a.size(), s.particles.size());
  double largest = 0.0;
  bool differs = false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const snapshot::Particle& p = s.particles[k];
    const double was[] = {p.pos.x, p.pos.y, p.pos.z, p.vel.x, p.vel.y, p.vel.z};
    const double now[] = {a[k].pos.x, a[k].pos.y, a[k].pos.z, a[k].vel.x, a[k].vel.y, a[k].vel.z};
    for (int i = 0; i < 6; ++i) {
      if (was[i] != 0.0) largest = std::max(largest, std::fabs(now[i] / was[i] - 1.0));
      EXPECT_EQ(now[i] == 0.0, was[i] == 0.0);
    }
    EXPECT_EQ(a[k].pos.x, again[k].pos.x);
    EXPECT_EQ(a[k].vel.y, again[k].vel.y);
    differs = differs || a[k].pos.x != other[k].pos.x;
    EXPECT_EQ(a[k].mass, p.mass);
    EXPECT_EQ(a[k].charge, p.charge);
  }
  EXPECT_LE(largest, 1e-6 * (1.0 + 1e-12));
  EXPECT_GT(largest, 0.5e-6);  // some value moves by about as much as it may
  EXPECT_TRUE(differs);
}

// A seed 100 times larger than another, the same perturbation scaled, reaches each level
// ln(100) / rate earlier, the rate the largest of its linear modes.
TEST(Ensemble, ASeedAHundredTimesLargerBreaksARingUpLnHundredOverItsRateEarlier) {
  for (int n : {3, 6}) {
    SCOPED_TRACE(n);
    const snapshot::Snapshot s = ring_of(n);
    const snapshot::Diagnostics d = snapshot::diagnose(s);
    double at[2] = {};
    for (int i = 0; i < 2; ++i) {
      snapshot::Snapshot copy = s;
      copy.particles = forecast::perturbed(s.particles, i == 0 ? 1e-12 : 1e-10, 3, 1);
      const forecast::Forecast f = forecast::run_forecast(copy, d, {.orbits = 8.0});
      ASSERT_TRUE(f.ran) << static_cast<int>(f.notRun);
      ASSERT_EQ(f.kind, forecast::Kind::brokenUp) << static_cast<int>(f.kind);
      at[i] = f.circles[0].motion.brokenUpAt;
    }
    const forecast::ModesOrWhy modes = forecast::ring_modes(forecast::ring_of(s, d, 0).ring);
    ASSERT_TRUE(modes.modes) << static_cast<int>(modes.why);
    const double expected = std::log(100.0) / modes.modes->growth();
    EXPECT_NEAR(at[0] - at[1], expected, 0.1 * expected);
  }
}

TEST(Ensemble, ItsRunsAreTheSameOnAnyNumberOfThreads) {
  const snapshot::Snapshot s = ring_of(3);
  const snapshot::Diagnostics d = snapshot::diagnose(s);
  const forecast::EnsembleOptions e{.copies = 3, .perturb = 1e-14, .seed = 11};
  const forecast::Ensemble one = forecast::run_ensemble(s, d, {.orbits = 8.0, .threads = 1}, e);
  const forecast::Ensemble three = forecast::run_ensemble(s, d, {.orbits = 8.0, .threads = 3}, e);
  ASSERT_EQ(one.runs, 4u);
  ASSERT_EQ(three.runs, 4u);
  EXPECT_EQ(one.sideBySide, 1u);
  EXPECT_EQ(three.sideBySide, 3u);
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_EQ(one.copies[c].circles[0].motion.brokenUpAt, three.copies[c].circles[0].motion.brokenUpAt);
    EXPECT_EQ(one.copies[c].circles[0].record.departure, three.copies[c].circles[0].record.departure);
  }
  EXPECT_EQ(one.forecast.circles[0].record.departure, three.forecast.circles[0].record.departure);
}

// A two-body orbit is bounded in every run with the same swing, whatever the seed: robust. A
// ring of 3 breaks up in every run, circle 1 first in every run, but when depends on the seed:
// the copies' seeds, up to 1e-13 of each value in random directions, lie within a few decades of
// each other, and the break-up times within that many times ln 10 over the rate; the snapshot
// as it stands, seeded by its rounding, some 1e-16, breaks up some three decades' time later.
TEST(Ensemble, TellsWhatEveryRunAgreesOnFromWhatTheSeedSets) {
  const snapshot::Snapshot two = fixture::ring_snapshot({.charges = 1, .radius = 1.0, .chargeMass = 1e-3});
  const forecast::Ensemble bounded =
      forecast::run_ensemble(two, snapshot::diagnose(two), {.orbits = 20.0}, {.copies = 5, .perturb = 1e-13});
  ASSERT_EQ(bounded.runs, 6u);
  EXPECT_EQ(bounded.kinds[0], 6u);
  EXPECT_TRUE(bounded.kind_robust());
  EXPECT_TRUE(bounded.ionised_robust());
  EXPECT_TRUE(bounded.close_robust());
  EXPECT_NEAR(bounded.circles[0].swing.high / bounded.circles[0].swing.low, 1.0, 1e-6);
  EXPECT_EQ(bounded.worst(), forecast::Kind::bounded);
  EXPECT_EQ(bounded.widest_swinging(), 1u);

  const snapshot::Snapshot ring = ring_of(3);
  const snapshot::Diagnostics d = snapshot::diagnose(ring);
  const forecast::Ensemble broken = forecast::run_ensemble(ring, d, {.orbits = 9.0}, {.copies = 7, .perturb = 1e-13});
  ASSERT_EQ(broken.runs, 8u);
  EXPECT_EQ(broken.kinds[2], 8u);
  EXPECT_TRUE(broken.kind_robust());
  EXPECT_TRUE(broken.first_robust());
  EXPECT_EQ(broken.firstBrokenUp[1], 8u);
  const forecast::Spread& at = broken.circles[0].brokenUpAt;
  ASSERT_EQ(at.count, 8u);
  const double growth = forecast::ring_modes(forecast::ring_of(ring, d, 0).ring).modes->growth();
  const double decade = std::log(10.0) / growth;
  EXPECT_GT(at.high, at.low);  // the seed shows
  EXPECT_LT(at.high - at.low, 3.0 * decade);
  EXPECT_LE(at.low, at.middle);
  EXPECT_LE(at.middle, at.high);
  const double later = broken.forecast.circles[0].motion.brokenUpAt - at.middle;
  EXPECT_GT(later, 1.0 * decade);
  EXPECT_LT(later, 5.0 * decade);
  EXPECT_EQ(broken.worst(), forecast::Kind::brokenUp);
  EXPECT_EQ(broken.most_often_first(), 1u);
}

// Every run of an ensemble has the same budget, so that each spends the same work; beyond it
// they all stop and the ensemble says where.
TEST(Ensemble, ItsRunsShareOneBudgetAndStopAtIt) {
  const snapshot::Snapshot s = ring_of(3);
  const snapshot::Diagnostics d = snapshot::diagnose(s);
  const forecast::Cost one = forecast::estimate(s, d, {.orbits = 1.0});
  const forecast::Ensemble e = forecast::run_ensemble(s, d, {.orbits = 1.0, .budgetPairTerms = 2000}, {.copies = 4});
  ASSERT_EQ(e.runs, 5u);
  EXPECT_EQ(e.cost.steps, 5 * one.steps);  // the estimate of all five runs
  EXPECT_EQ(e.cost.budget, 5u * 2000u);
  EXPECT_EQ(e.whole, 0u);
  EXPECT_EQ(e.stops[static_cast<std::size_t>(forecast::Stop::budget)], 5u);
  EXPECT_EQ(e.stoppedAt.count, 5u);
  for (const forecast::Forecast* f : {&e.forecast, &e.copies[0], &e.copies[3]}) {
    EXPECT_EQ(f->stop, forecast::Stop::budget);
    EXPECT_EQ(f->cost.budget, 2000u);
    EXPECT_GE(f->pairTerms, 2000u);
    EXPECT_LT(f->reached, f->until);
  }
  // Beyond the time the ensemble may take, each its share.
  const forecast::Ensemble quick = forecast::run_ensemble(s, d, {.orbits = 1.0, .budgetSeconds = 1e-12}, {.copies = 2});
  EXPECT_EQ(quick.stops[static_cast<std::size_t>(forecast::Stop::budget)], 3u);
  EXPECT_EQ(quick.cost.budgetBy, forecast::Budget::time);
}

}  // namespace
