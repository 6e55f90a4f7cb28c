// The checks on a snapshot: force balance of rings whose speed is known in closed form,
// the recomputed totals against the header, and the frame the circles are looked at in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "inspect/diagnostics.hpp"
#include "inspect/fixture.hpp"

namespace {

using inspect::Diagnostics;
using inspect::Snapshot;

bool mentions(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

struct RingCase {
  int charges;
  double tilt;
};

class BalancedRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(BalancedRing, PassesWithTheClosedFormSpeed) {
  fixture::Ring ring{.charges = GetParam().charges, .radius = 2.5, .tilt = GetParam().tilt};
  Snapshot s = fixture::ring_snapshot(ring);
  Diagnostics d = inspect::diagnose(s);
  EXPECT_TRUE(d.consistent()) << (d.problems.empty() ? "" : d.problems[0]);
  EXPECT_TRUE(d.balanced());
  ASSERT_EQ(d.circles.size(), 1u);
  const auto& c = d.circles[0];
  EXPECT_EQ(c.charges, static_cast<std::size_t>(ring.charges));
  EXPECT_EQ(c.checked, c.charges);
  EXPECT_LT(c.residual, 1e-13);
  EXPECT_NEAR(c.radius, 2.5, 1e-14);
  double v = fixture::balanced_speed(ring);
  EXPECT_NEAR(c.speed, v, 1e-14 * v);
  EXPECT_NEAR(c.period, 2.0 * std::numbers::pi * 2.5 / v, 1e-13 * c.period);
  EXPECT_NEAR(d.tiltDegrees, std::fabs(ring.tilt) * 180.0 / std::numbers::pi, 1e-9);
  EXPECT_EQ(d.frame.source, inspect::AxisSource::angularMomentum);
  // Circular orbits in a Coulomb field: twice the kinetic energy equals |U|.
  EXPECT_NEAR(d.virial, 1.0, 1e-13);
  EXPECT_LT(d.centralRelative, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Rings, BalancedRing,
                         ::testing::Values(RingCase{3, 0.0}, RingCase{3, 0.5}, RingCase{2, 1.0},
                                           RingCase{8, -2.0}, RingCase{40, 0.1}));

TEST(Balance, FasterChargesFailWithTheResidualOfTheirSpeed) {
  Snapshot s = fixture::ring_snapshot({.charges = 3, .tilt = 0.3, .speedFactor = 1.01});
  Diagnostics d = inspect::diagnose(s);
  EXPECT_TRUE(d.consistent());
  EXPECT_FALSE(d.balanced());
  // The pull stays, m v^2 / r grows by 1.01^2: residual 0.0201 / 1.0201.
  EXPECT_NEAR(d.largestResidual, 0.0201 / 1.0201, 1e-12);
  EXPECT_EQ(d.worstCircle, 1u);
  EXPECT_GT(d.virial, 1.02);
}

TEST(Balance, ALoneChargeIsOffByTheRecoilOfTheCentralBody) {
  // With one charge the centre of mass is not at the central body: about it the charge's
  // circle is smaller by M / (M + m) while the pull is the same, so the residual is m / M.
  fixture::Ring ring{.charges = 1, .radius = 1.0, .chargeMass = 1e-3};
  Snapshot s = fixture::ring_snapshot(ring);
  Diagnostics d = inspect::diagnose(s);
  ASSERT_EQ(d.circles.size(), 1u);
  EXPECT_NEAR(d.largestResidual, 1e-3 / (1.0 - 1e-3), 1e-12);
  EXPECT_FALSE(d.balanced());
}

TEST(Balance, ChecksTheFirstChargeOfEachCircleAboveTheLimit) {
  Snapshot s = fixture::central_body(12.0, 1.0 - 12 * 1e-4);
  fixture::add_ring(s, {.charges = 6, .radius = 1.0}, 30.0);
  fixture::add_ring(s, {.charges = 6, .radius = 3.0, .phase = 0.1}, 10.0);
  fixture::finish(s);
  Diagnostics all = inspect::diagnose(s);
  Diagnostics first = inspect::diagnose(s, 5);
  ASSERT_EQ(all.circles.size(), 2u);
  ASSERT_EQ(first.circles.size(), 2u);
  EXPECT_FALSE(all.fromFirstCharges);
  EXPECT_TRUE(first.fromFirstCharges);
  EXPECT_EQ(first.circles[0].checked, 1u);
  EXPECT_EQ(first.circles[1].checked, 1u);
  EXPECT_EQ(first.circles[1].charges, 6u);
  EXPECT_EQ(first.circles[1].worst, 8u);  // particle 8 is the first of the outer circle
  // Equivalent charges: the shortcut gives the same residuals and energy.
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(first.circles[i].residual, all.circles[i].residual,
                1e-12 * all.circles[i].residual);
  }
  EXPECT_NEAR(first.potential, all.potential, 1e-13 * std::fabs(all.potential));
}

TEST(Frame, FindsTheAxisOfARingAtRestFromItsPlane) {
  Snapshot s = fixture::ring_snapshot({.charges = 5, .tilt = 0.7, .speedFactor = 0.0});
  Diagnostics d = inspect::diagnose(s);
  EXPECT_EQ(d.frame.source, inspect::AxisSource::planeNormal);
  EXPECT_NEAR(d.tiltDegrees, 0.7 * 180.0 / std::numbers::pi, 1e-9);
  ASSERT_EQ(d.circles.size(), 1u);
  EXPECT_FALSE(d.balanced());
  EXPECT_TRUE(mentions(d.warnings, "angular momentum is about zero"));
}

TEST(Frame, CentralBodyAloneHasNoCircles) {
  Snapshot s = fixture::central_body(1.0, 1.0);
  fixture::finish(s);
  Diagnostics d = inspect::diagnose(s);
  EXPECT_TRUE(d.circles.empty());
  EXPECT_TRUE(d.consistent());
  EXPECT_TRUE(d.balanced());
  EXPECT_TRUE(d.warnings.empty());
  EXPECT_EQ(d.virial, 0.0);  // no Coulomb energy to compare with
}

struct Spoiled {
  const char* name;
  void (*spoil)(Snapshot&);
  const char* problem;
};

class Inconsistent : public ::testing::TestWithParam<Spoiled> {};

TEST_P(Inconsistent, NamesWhatDisagrees) {
  Snapshot s = fixture::ring_snapshot({.charges = 3, .tilt = 0.2});
  GetParam().spoil(s);
  Diagnostics d = inspect::diagnose(s);
  EXPECT_FALSE(d.consistent());
  EXPECT_TRUE(mentions(d.problems, GetParam().problem))
      << (d.problems.empty() ? "no problem found" : d.problems[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, Inconsistent,
    ::testing::Values(
        Spoiled{"TrailerCount", [](Snapshot& s) { s.trailer.nP = 5; },
                "the trailer counts 5 particles, the header 4"},
        Spoiled{"CubeCount", [](Snapshot& s) { s.header.nCube = 3; },
                "header item 24 is 3, the cube-root count of 4 particles is 2"},
        Spoiled{"LargestMass", [](Snapshot& s) { s.header.mMax = 0.5; },
                "the header's largest mass"},
        Spoiled{"Momentum", [](Snapshot& s) { s.header.P.y = 1e-6; }, "the header's momentum"},
        Spoiled{"AngularMomentum", [](Snapshot& s) { s.header.L.z *= 1.0 + 1e-9; },
                "the header's angular momentum"},
        Spoiled{"MassSum",
                [](Snapshot& s) {
                  s.particles[0].mass = 0.9;
                  fixture::finish(s);
                },
                "the masses add up to"},
        Spoiled{"NotCentred",
                [](Snapshot& s) {
                  for (auto& p : s.particles) p.pos.x += 1e-6;
                  s.header.L = {};
                  for (auto& p : s.particles) s.header.L = s.header.L + p.mass * cross(p.pos, p.vel);
                },
                "is not at the origin"},
        Spoiled{"NotANumber",
                [](Snapshot& s) { s.particles[2].vel.x = std::numeric_limits<double>::infinity(); },
                "particle 3 has a value that is not a finite number"},
        Spoiled{"SamePlace", [](Snapshot& s) { s.particles[3].pos = s.particles[2].pos; },
                "particles 3 and 4 sit at the same place"},
        Spoiled{"OnTheAxis",
                [](Snapshot& s) {
                  // Two more charges at rest, half a unit up and down the ring's axis.
                  inspect::Particle up = s.particles[1];
                  up.pos = {0.0, -0.5 * std::sin(0.2), 0.5 * std::cos(0.2)};
                  up.vel = {};
                  inspect::Particle down = up;
                  down.pos = -1.0 * up.pos;
                  s.particles.push_back(up);
                  s.particles.push_back(down);
                  s.particles[0].mass -= 2.0 * up.mass;
                  fixture::finish(s);
                },
                "charge 5 sits on the rotation axis"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
