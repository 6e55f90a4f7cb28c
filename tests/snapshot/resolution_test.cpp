// Near the edge of binding the net pull on a charge is a small difference of large pushes and
// pulls, and the positions' digits resolve it only so far: the balance check widens its limit
// to what they resolve, and still finds speeds that are off by more.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "snapshot/diagnose.hpp"
#include "snapshot/diagnostics.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

using snapshot::Diagnostics;
using snapshot::Snapshot;

struct EdgeRing {
  const char* name;
  int charges;
  double centralCharge;
  double pairBudget;  // below charges^2: a sample of the circle is summed
};

// One circle of 472 around 472 keeps a net pull of 0.043 against pushes of about 472; one of
// 100,000 around 200,000 a net pull of 15,000 against pushes of 185,000 from charges 6e-5 of
// the radius apart.
const EdgeRing kEdgeRings[] = {
    {"Ring472", 472, 472.0, snapshot::kPairBudget},
    {"Ring472Sampled", 472, 472.0, 473.0 * 8},
    {"Ring100000Sampled", 100000, 200000.0, 100001.0 * 8},
};

void PrintTo(const EdgeRing& e, std::ostream* os) { *os << e.name; }

class NearTheEdgeOfBinding : public ::testing::TestWithParam<EdgeRing> {
 protected:
  Snapshot ring(double speedFactor) const {
    const EdgeRing& e = GetParam();
    return fixture::ring_snapshot({.charges = e.charges, .radius = 16.0, .tilt = 0.1,
                                   .chargeMass = 1e-7, .centralCharge = e.centralCharge,
                                   .speedFactor = speedFactor});
  }
  Diagnostics diagnose(const Snapshot& s) const {
    return snapshot::diagnose(s, {.pairBudget = GetParam().pairBudget});
  }
};

TEST_P(NearTheEdgeOfBinding, TheBalancedSpeedPassesWithinWhatThePositionsResolve) {
  Diagnostics d = diagnose(ring(1.0));
  ASSERT_EQ(d.circles.size(), 1u);
  const auto& c = d.circles[0];
  EXPECT_EQ(c.checked == c.charges, GetParam().pairBudget == snapshot::kPairBudget);
  // The residual is above the fixed limit: the recomputed pull is not known any better.
  EXPECT_GT(c.residual, snapshot::kResidualLimit);
  EXPECT_TRUE(c.widened());
  EXPECT_LE(c.residual, c.limit);
  EXPECT_LT(c.limit, 1e-4);
  EXPECT_EQ(c.unbalanced, 0u);
  EXPECT_TRUE(d.balanced());
  EXPECT_TRUE(d.passes()) << (d.problems.empty() ? "" : d.problems[0]);
  EXPECT_TRUE(d.widened());
  EXPECT_EQ(d.largestResidual, c.residual);
  EXPECT_EQ(d.worstLimit, c.limit);
  EXPECT_TRUE(d.warnings.empty()) << d.warnings[0];  // the sampled pulls agree to what resolves
}

TEST_P(NearTheEdgeOfBinding, SpeedsOneTenThousandthTooFastStillFail) {
  Diagnostics d = diagnose(ring(1.0001));
  ASSERT_EQ(d.circles.size(), 1u);
  const auto& c = d.circles[0];
  EXPECT_FALSE(d.balanced());
  EXPECT_EQ(c.unbalanced, c.charges);
  // m v^2 / r grows by 1.0001^2 against the same pull.
  EXPECT_NEAR(c.residual, (1.0001 * 1.0001 - 1.0) / (1.0001 * 1.0001), 1e-6);
  EXPECT_GT(c.residual, 5.0 * c.limit);
}

TEST_P(NearTheEdgeOfBinding, OneEditedVelocityIsStillFound) {
  Snapshot s = ring(1.0);
  // Particle 3, the second charge: never in a sample of a few evenly spaced ones.
  s.particles[2].vel = 1.001 * s.particles[2].vel;
  fixture::finish(s);
  Diagnostics d = diagnose(s);
  ASSERT_EQ(d.circles.size(), 1u);
  EXPECT_FALSE(d.balanced());
  EXPECT_EQ(d.circles[0].unbalanced, 1u);
  EXPECT_EQ(d.circles[0].worst, 3u);
  EXPECT_NEAR(d.largestResidual, 2e-3, 2e-5);
}

INSTANTIATE_TEST_SUITE_P(Rings, NearTheEdgeOfBinding, ::testing::ValuesIn(kEdgeRings),
                         [](const auto& param) { return std::string(param.param.name); });

// A circle whose limit is not widened is judged as before, and the worst charge of all is the
// one furthest beyond its own limit: a small residual above 1e-9 fails on a circle far from
// the edge of binding while a circle near it passes, whatever its residual.
TEST(Resolution, TheWorstChargeIsTheOneFurthestBeyondItsLimit) {
  Snapshot s = fixture::central_body(475.0, 1.0 - 475 * 1e-7);
  // Three charges close around the central body, 1e-6 too fast; 472 far out, which see the
  // three and the body as one charge of 472.
  fixture::Ring inner{.charges = 3, .radius = 1e-4, .chargeMass = 1e-7, .centralCharge = 475.0};
  fixture::Ring outer{.charges = 472, .radius = 16.0, .chargeMass = 1e-7, .centralCharge = 472.0};
  fixture::add_ring(s, inner, 1.000001 * fixture::balanced_speed(inner));
  fixture::add_ring(s, outer, fixture::balanced_speed(outer));
  fixture::finish(s);
  Diagnostics d = snapshot::diagnose(s);
  ASSERT_EQ(d.circles.size(), 2u);
  EXPECT_FALSE(d.circles[0].widened());
  EXPECT_FALSE(d.circles[0].balanced());
  EXPECT_NEAR(d.circles[0].residual, 2e-6, 1e-8);
  EXPECT_TRUE(d.circles[1].widened());
  EXPECT_TRUE(d.circles[1].balanced());
  EXPECT_GT(d.circles[1].residual, 1e-9);
  EXPECT_EQ(d.worstCircle, 1u);
  EXPECT_EQ(d.largestResidual, d.circles[0].residual);
  EXPECT_EQ(d.worstLimit, snapshot::kResidualLimit);
}

}  // namespace
