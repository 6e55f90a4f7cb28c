// The checks on a snapshot: force balance of rings whose speed is known in closed form,
// the recomputed totals against the header, and the frame the circles are looked at in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "snapshot/diagnose.hpp"
#include "snapshot/diagnostics.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

using snapshot::Diagnostics;
using snapshot::Snapshot;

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
  Diagnostics d = snapshot::diagnose(s);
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
  EXPECT_EQ(d.frame.source, ring.charges > 2 ? snapshot::AxisSource::chargePlane
                                             : snapshot::AxisSource::angularMomentum);
  // Circular orbits in a Coulomb field: twice the kinetic energy equals |U|.
  EXPECT_NEAR(d.virial, 1.0, 1e-13);
  // Evenly spaced charges: no pull on the central body and no recoil.
  EXPECT_LT(d.central.residual, 1e-14);
  EXPECT_TRUE(d.central.balanced);
  EXPECT_EQ(d.culprit, 0u);
}

INSTANTIATE_TEST_SUITE_P(Rings, BalancedRing,
                         ::testing::Values(RingCase{3, 0.0}, RingCase{3, 0.5}, RingCase{2, 1.0},
                                           RingCase{8, -2.0}, RingCase{40, 0.1}));

TEST(Balance, FasterChargesFailWithTheResidualOfTheirSpeed) {
  Snapshot s = fixture::ring_snapshot({.charges = 3, .tilt = 0.3, .speedFactor = 1.01});
  Diagnostics d = snapshot::diagnose(s);
  EXPECT_TRUE(d.consistent());
  EXPECT_FALSE(d.balanced());
  // The pull stays, m v^2 / r grows by 1.01^2: residual 0.0201 / 1.0201.
  EXPECT_NEAR(d.largestResidual, 0.0201 / 1.0201, 1e-12);
  EXPECT_EQ(d.worstCircle, 1u);
  EXPECT_GT(d.virial, 1.02);
}

// Lone charges on their circles, as ringinit builds them: the central body held at the centre
// while their speeds are found, then everything moved into the centre-of-mass frame. The body
// is then not at rest: it recoils from the turning charges, and its pull is what the recoil
// needs.
struct LoneCase {
  const char* name;
  std::vector<double> radius;
  std::vector<double> phase;
};

void PrintTo(const LoneCase& c, std::ostream* os) { *os << c.name; }

class LoneCharges : public ::testing::TestWithParam<LoneCase> {};

TEST_P(LoneCharges, PullTheCentralBodyAsItsRecoilNeeds) {
  const LoneCase& c = GetParam();
  constexpr double kMass = 1e-3;
  Snapshot s = fixture::lone_charges(c.radius, c.phase, kMass);
  Diagnostics d = snapshot::diagnose(s);
  EXPECT_TRUE(d.consistent()) << (d.problems.empty() ? "" : d.problems[0]);
  ASSERT_EQ(d.circles.size(), c.radius.size());
  for (const auto& circle : d.circles) EXPECT_LT(circle.residual, 1e-13);
  EXPECT_LT(d.central.residual, 1e-13);
  EXPECT_TRUE(d.central.balanced);
  EXPECT_TRUE(d.passes());
  EXPECT_EQ(d.culprit, 0u);
  // The body sits where the centre of mass was before the set was moved into its frame, at
  // minus the mass-weighted sum of the charges' places (the masses add up to 1).
  double x = 0.0, y = 0.0;
  for (std::size_t i = 0; i < c.radius.size(); ++i) {
    x += kMass * c.radius[i] * std::cos(c.phase[i]);
    y += kMass * c.radius[i] * std::sin(c.phase[i]);
  }
  EXPECT_NEAR(d.central.distance, std::hypot(x, y), 1e-12 * std::hypot(x, y));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LoneCharges,
    ::testing::Values(LoneCase{"One", {1.0}, {0.3}},
                      LoneCase{"ThreeOnAlternateSides",
                               {1.0, 3.0, 10.0},
                               {0.0, std::numbers::pi, 0.0}},
                      LoneCase{"TwoOnOneSide", {2.0, 8.0}, {0.4, 0.4}},
                      // A designed 5 x 1 model: radii growing by 1.8 to 4.3 from one to the next.
                      LoneCase{"FiveOnALine",
                               {1.7099759466766968, 3.095883943443652, 6.972977934612869,
                                19.77490843326882, 85.85179002150187},
                               {0.0, std::numbers::pi, 0.0, std::numbers::pi, 0.0}}),
    [](const auto& param) { return std::string(param.param.name); });

// One charge of mass m at radius R about a body of charge 1: the body pulls with 1 / R^2, and
// turns about the centre of mass at distance m R with speed m v, v^2 = 1 / (m R).
TEST(Balance, ALoneChargeTurnsTheCentralBodyAboutTheCentreOfMass) {
  constexpr double m = 1e-3, R = 2.0;
  Diagnostics d = snapshot::diagnose(fixture::lone_charges({R}, {0.3}, m));
  EXPECT_NEAR(norm(d.central.pull), 1.0 / (R * R), 1e-15);
  EXPECT_NEAR(norm(d.central.recoil), 1.0 / (R * R), 1e-14);
  EXPECT_NEAR(d.central.scale, 1.0 / (R * R), 1e-15);
  EXPECT_NEAR(d.central.distance, m * R, 1e-15);
  EXPECT_NEAR(d.central.speed, m * std::sqrt(1.0 / (m * R)), 1e-14);
  EXPECT_EQ(d.central.limit, snapshot::kResidualLimit);
}

// A central body whose pull does not fit its motion is out of balance, however its charges
// fare: a changed body, a charge taken away, charges that push each other sideways.
struct SpoiledBody {
  const char* name;
  void (*spoil)(Snapshot&);
  bool bodyIsCulprit;  // the charges keep their balance: the body is named
};

void PrintTo(const SpoiledBody& c, std::ostream* os) { *os << c.name; }

class CentralBodyOutOfBalance : public ::testing::TestWithParam<SpoiledBody> {};

TEST_P(CentralBodyOutOfBalance, FailsAndNamesTheCulprit) {
  Snapshot s = fixture::lone_charges({1.0, 3.0, 10.0}, {0.0, std::numbers::pi, 0.0});
  GetParam().spoil(s);
  fixture::finish(s);
  Diagnostics d = snapshot::diagnose(s);
  EXPECT_TRUE(d.consistent()) << (d.problems.empty() ? "" : d.problems[0]);
  EXPECT_FALSE(d.central.balanced);
  EXPECT_GT(d.central.residual, 1e-8);
  EXPECT_FALSE(d.balanced());
  EXPECT_NE(d.culprit, 0u);
  if (GetParam().bodyIsCulprit) {
    EXPECT_EQ(d.culprit, 1u);
    for (const auto& c : d.circles) EXPECT_TRUE(c.balanced());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, CentralBodyOutOfBalance,
    ::testing::Values(
        SpoiledBody{"MovedAcrossTheLine",
                    [](Snapshot& s) {
                      // In the charges' plane, across their line: their distances change in
                      // the second order only, the pull on the body in the first.
                      snapshot::Vec3 across{0.0, std::cos(0.1), std::sin(0.1)};
                      s.particles[0].pos = s.particles[0].pos + 1e-6 * across;
                    },
                    true},
        SpoiledBody{"MovedAlongTheLine", [](Snapshot& s) { s.particles[0].pos.x += 1e-6; }, false},
        SpoiledBody{"Heavier",
                    [](Snapshot& s) {
                      s.particles[0].mass *= 1.001;
                      double total = 0.0;
                      for (const auto& p : s.particles) total += p.mass;
                      for (auto& p : s.particles) p.mass /= total;
                    },
                    false},
        SpoiledBody{"Faster",
                    [](Snapshot& s) { s.particles[0].vel = 1.001 * s.particles[0].vel; }, false},
        SpoiledBody{"AChargeTakenAway",
                    [](Snapshot& s) {
                      s.particles[0].mass += s.particles.back().mass;
                      s.particles.pop_back();
                    },
                    false},
        SpoiledBody{"ChargesOffTheLine",
                    [](Snapshot& s) {
                      // Each charge balanced along its radius, but they push each other
                      // sideways: what the body feels is not what their turning needs.
                      s = fixture::lone_charges({1.0, 3.0, 10.0}, {0.0, 2.5, 0.0});
                    },
                    true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Balance, SumsASampleOfEachCircleBeyondTheBudget) {
  Snapshot s = fixture::central_body(12.0, 1.0 - 12 * 1e-4);
  fixture::add_ring(s, {.charges = 6, .radius = 1.0}, 30.0);
  fixture::add_ring(s, {.charges = 6, .radius = 3.0, .phase = 0.1}, 10.0);
  fixture::finish(s);
  Diagnostics all = snapshot::diagnose(s);
  // 13 particles and room for 30 pair terms: two rows, one charge of each circle.
  Diagnostics first = snapshot::diagnose(s, {.pairBudget = 30.0});
  ASSERT_EQ(all.circles.size(), 2u);
  ASSERT_EQ(first.circles.size(), 2u);
  EXPECT_TRUE(all.everyCharge);
  EXPECT_FALSE(first.everyCharge);
  EXPECT_EQ(first.perCircle, 1u);
  EXPECT_EQ(first.circles[0].checked, 1u);
  EXPECT_EQ(first.circles[1].checked, 1u);
  EXPECT_EQ(first.circles[1].charges, 6u);
  // Equivalent charges: the sample gives the same residuals and energy.
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(first.circles[i].residual, all.circles[i].residual,
                1e-12 * all.circles[i].residual);
  }
  EXPECT_NEAR(first.potential, all.potential, 1e-13 * std::fabs(all.potential));
}

// Charges each at a distance of its own make a circle apiece. Up to 1000 circles every circle
// gets a charge summed, whatever the budget; beyond, the budget holds whatever the grouping
// found: one charge on each of as many evenly spaced circles as it allows, and the others are
// not judged, which the verdict does not pass.
TEST(Balance, TheBudgetHoldsWhateverTheGroupingFinds) {
  constexpr int kCircles = 1500;
  Snapshot s = fixture::central_body(kCircles, 1.0 - kCircles * 1e-6);
  for (int i = 0; i < kCircles; ++i) {
    fixture::add_ring(
        s, {.charges = 1, .radius = 1.0 + 0.01 * i, .chargeMass = 1e-6, .phase = 2.4 * i}, 1.0);
  }
  fixture::finish(s);
  const double n = kCircles + 1;
  struct Case {
    double rowsAllowed;         // the budget, in rows of n pair terms
    std::size_t circlesSummed;  // at least 1000, or as many as the budget allows
  };
  for (Case c : {Case{100.0, 1000}, Case{1200.0, 1200}}) {
    Diagnostics d = snapshot::diagnose(s, {.pairBudget = c.rowsAllowed * n});
    SCOPED_TRACE(c.rowsAllowed);
    ASSERT_EQ(d.circles.size(), static_cast<std::size_t>(kCircles));
    EXPECT_FALSE(d.everyCharge);
    EXPECT_EQ(d.circlesSummed, c.circlesSummed);
    EXPECT_EQ(d.pairTerms, static_cast<std::uint64_t>((c.circlesSummed + 1) * (kCircles + 1)));
    std::size_t judged = 0;
    for (const auto& circle : d.circles) judged += circle.judged() ? 1 : 0;
    EXPECT_EQ(judged, c.circlesSummed);
    // Evenly spread: the innermost and the outer circles alike.
    EXPECT_TRUE(d.circles.front().judged());
    EXPECT_TRUE(d.circles[kCircles - 2].judged() || d.circles.back().judged());
    EXPECT_FALSE(d.balanced());
    EXPECT_FALSE(d.energyKnown);
    EXPECT_TRUE(mentions(d.warnings, std::to_string(kCircles - c.circlesSummed) +
                                         " of the 1500 circles are not judged"));
  }
}

TEST(Balance, ASampleStillFindsOneChangedVelocity) {
  Snapshot s = fixture::central_body(6.0, 1.0 - 6 * 1e-4);
  double inner = fixture::balanced_speed({.charges = 3, .radius = 1.0, .centralCharge = 6.0});
  fixture::add_ring(s, {.charges = 3, .radius = 1.0}, inner);
  fixture::add_ring(s, {.charges = 3, .radius = 1e4, .phase = 0.1}, 0.0);
  // Particle 3 is the second charge of the inner circle; a sample of one per circle sums the
  // first only.
  s.particles[2].vel = 1.001 * s.particles[2].vel;
  fixture::finish(s);
  Diagnostics d = snapshot::diagnose(s, {.pairBudget = 20.0});
  ASSERT_FALSE(d.everyCharge);
  ASSERT_EQ(d.circles.size(), 2u);
  EXPECT_EQ(d.circles[0].checked, 1u);
  EXPECT_FALSE(d.circles[0].balanced());
  EXPECT_EQ(d.circles[0].worst, 3u);
  EXPECT_EQ(d.circles[0].unbalanced, 1u);  // the edited charge only
}

TEST(Balance, ResultsDoNotDependOnTheNumberOfThreads) {
  Snapshot s = fixture::central_body(40.0, 1.0 - 40 * 1e-5);
  for (int i = 1; i <= 4; ++i) {
    fixture::add_ring(s, {.charges = 10, .radius = 1.5 * i, .tilt = 0.2, .chargeMass = 1e-5,
                          .phase = 0.3 * i},
                      5.0 / std::sqrt(1.0 * i));
  }
  fixture::finish(s);
  Diagnostics one = snapshot::diagnose(s, {.threads = 1});
  Diagnostics two = snapshot::diagnose(s, {.threads = 2});
  Diagnostics three = snapshot::diagnose(s, {.threads = 3});
  ASSERT_EQ(one.circles.size(), 4u);
  for (const Diagnostics* other : {&two, &three}) {
    EXPECT_EQ(other->potential, one.potential);
    EXPECT_EQ(other->central.pull.x, one.central.pull.x);
    EXPECT_EQ(other->central.residual, one.central.residual);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(other->circles[i].residual, one.circles[i].residual);
      EXPECT_EQ(other->circles[i].limit, one.circles[i].limit);
    }
  }
}

// Every instruction set takes the same lanes in the same order: the same bits, also for the
// particles left over after the last block of four. The sensitivity is the sum it says.
TEST(PairSums, EveryInstructionSetGivesTheSameBits) {
  for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 13u, 37u}) {
    std::vector<snapshot::Particle> ps(n);
    for (std::size_t j = 0; j < n; ++j) {
      double a = 0.7 * static_cast<double>(j) + 0.1;
      ps[j].pos = {std::cos(a) * (1.0 + 0.37 * static_cast<double>(j)),
                   std::sin(a) * (1.0 + 0.11 * static_cast<double>(j)), 0.01 * static_cast<double>(j % 3)};
      ps[j].charge = j == 0 ? 9.0 : -1.0;
    }
    if (n > 4) ps[4].pos = ps[1].pos;  // a particle on top of another is left out
    snapshot::ChargeCloud cloud(ps);
    for (std::size_t k = 0; k < n; ++k) {
      snapshot::PairSums base = snapshot::pair_sums_at(cloud, k, snapshot::Lanes::plain);
      long double sensitivity = 0.0L;
      for (std::size_t j = 0; j < n; ++j) {
        snapshot::Vec3 d = ps[k].pos - ps[j].pos;
        if (dot(d, d) == 0.0) continue;
        sensitivity += std::fabs(ps[j].charge) * (norm(ps[k].pos) + norm(ps[j].pos)) /
                       std::pow(static_cast<long double>(norm(d)), 3);
      }
      EXPECT_NEAR(base.sensitivity, static_cast<double>(sensitivity), 1e-14 * base.sensitivity);
      for (auto use : {snapshot::Lanes::sse2, snapshot::Lanes::avx2, snapshot::Lanes::avx512}) {
        snapshot::PairSums other = snapshot::pair_sums_at(cloud, k, use);
        EXPECT_EQ(other.field.x, base.field.x) << n << " " << k;
        EXPECT_EQ(other.field.y, base.field.y) << n << " " << k;
        EXPECT_EQ(other.field.z, base.field.z) << n << " " << k;
        EXPECT_EQ(other.potential, base.potential) << n << " " << k;
        EXPECT_EQ(other.sensitivity, base.sensitivity) << n << " " << k;
        EXPECT_TRUE(std::isfinite(other.potential));
      }
    }
  }
}

TEST(Frame, FindsTheAxisOfARingAtRestFromItsPlane) {
  Snapshot s = fixture::ring_snapshot({.charges = 5, .tilt = 0.7, .speedFactor = 0.0});
  Diagnostics d = snapshot::diagnose(s);
  EXPECT_EQ(d.frame.source, snapshot::AxisSource::chargePlane);
  EXPECT_TRUE(d.frame.spinless);
  EXPECT_NEAR(d.tiltDegrees, 0.7 * 180.0 / std::numbers::pi, 1e-9);
  ASSERT_EQ(d.circles.size(), 1u);
  EXPECT_FALSE(d.balanced());
  EXPECT_TRUE(mentions(d.warnings, "angular momentum is about zero"));
}

TEST(Frame, CentralBodyAloneHasNoCircles) {
  Snapshot s = fixture::central_body(1.0, 1.0);
  fixture::finish(s);
  Diagnostics d = snapshot::diagnose(s);
  EXPECT_TRUE(d.circles.empty());
  EXPECT_TRUE(d.consistent());
  EXPECT_TRUE(d.balanced());
  EXPECT_TRUE(d.warnings.empty());
  EXPECT_EQ(d.virial, 0.0);  // no Coulomb energy to compare with
}

// A charge without mass does not move under any force: the check warns (the snapshot may still
// be consistent), saying what the forecast does with it.
TEST(Consistency, ParticlesWithoutMassAreAWarning) {
  Snapshot s = fixture::ring_snapshot({.charges = 3, .tilt = 0.2});
  s.particles[0].mass += s.particles[2].mass + s.particles[3].mass;
  s.particles[2].mass = s.particles[3].mass = 0.0;
  fixture::finish(s);
  Diagnostics d = snapshot::diagnose(s);
  EXPECT_TRUE(d.consistent()) << d.problems.front();
  EXPECT_TRUE(mentions(d.warnings, "particle 3 has no mass (and 1 more particles): the forecast holds such a "
                                   "particle where it is, and the LAMMPS export refuses it"));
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
  Diagnostics d = snapshot::diagnose(s);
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
                "particle 3 item 5 holds infinity, not a finite number"},
        Spoiled{"NegativeMass",
                [](Snapshot& s) {
                  s.particles[0].mass += 2.0 * s.particles[2].mass;
                  s.particles[2].mass = -s.particles[2].mass;
                  fixture::finish(s);
                },
                "particle 3 has a negative mass: the forecast holds such a particle where it is, "
                "and the LAMMPS export refuses it"},
        Spoiled{"SamePlace", [](Snapshot& s) { s.particles[3].pos = s.particles[2].pos; },
                "particles 3 and 4 sit at the same place"},
        Spoiled{"OnTheAxis",
                [](Snapshot& s) {
                  // Two more charges at rest, half a unit up and down the ring's axis.
                  snapshot::Particle up = s.particles[1];
                  up.pos = {0.0, -0.5 * std::sin(0.2), 0.5 * std::cos(0.2)};
                  up.vel = {};
                  snapshot::Particle down = up;
                  down.pos = -1.0 * up.pos;
                  s.particles.push_back(up);
                  s.particles.push_back(down);
                  s.particles[0].mass -= 2.0 * up.mass;
                  fixture::finish(s);
                },
                "charge 5 sits on the rotation axis"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
