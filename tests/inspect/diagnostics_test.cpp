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

// True if one of the lines contains part, so a test can name the fixed wording of a message and
// leave out its numbers.
bool mentions(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

// One ring to test: how many charges it has and its tilt in radians, which may be negative.
struct RingCase {
  int charges;
  double tilt;
};

class BalancedRing : public ::testing::TestWithParam<RingCase> {};

// The speed comes from the fixture's closed formula and the residual from the summed pair forces,
// so the two check each other. The tolerances allow for rounding only.
TEST_P(BalancedRing, PassesWithTheClosedFormSpeed) {
  fixture::Ring ring{.charges = GetParam().charges, .radius = 2.5, .tilt = GetParam().tilt};
  Snapshot s = fixture::ring_snapshot(ring);
  Diagnostics d = inspect::diagnose(s);
  EXPECT_TRUE(d.consistent()) << (d.problems.empty() ? "" : d.problems[0]);
  EXPECT_TRUE(d.balanced());
  ASSERT_EQ(d.circles.size(), 1u);
  const auto& c = d.circles[0];
  EXPECT_EQ(c.charges, static_cast<std::size_t>(ring.charges));
  // With this few particles the default budget covers every charge, so no circle is sampled.
  EXPECT_EQ(c.checked, c.charges);
  EXPECT_LT(c.residual, 1e-13);
  EXPECT_NEAR(c.radius, 2.5, 1e-14);
  double v = fixture::balanced_speed(ring);
  EXPECT_NEAR(c.speed, v, 1e-14 * v);
  // One turn is the circumference over the speed, 2 pi r / v, with r = 2.5.
  EXPECT_NEAR(c.period, 2.0 * std::numbers::pi * 2.5 / v, 1e-13 * c.period);
  // The reported tilt has no sign: a ring tilted by -2.0 radians gives 114.59 degrees.
  EXPECT_NEAR(d.tiltDegrees, std::fabs(ring.tilt) * 180.0 / std::numbers::pi, 1e-9);
  // Two opposite charges lie on one line with the centre and fix no plane, so the axis must then
  // come from the angular momentum. From three charges on the plane is enough.
  EXPECT_EQ(d.frame.source, ring.charges > 2 ? inspect::AxisSource::chargePlane
                                             : inspect::AxisSource::angularMomentum);
  // Circular orbits in a Coulomb field: twice the kinetic energy equals |U|.
  EXPECT_NEAR(d.virial, 1.0, 1e-13);
  // Charges spaced evenly round the circle pull the body equally from all sides, so the net force
  // on it is rounding only.
  EXPECT_LT(d.centralRelative, 1e-14);
}

// The pair of charges takes the angular momentum way to the axis, and -2.0 tilts the ring past a
// right angle.
INSTANTIATE_TEST_SUITE_P(Rings, BalancedRing,
                         ::testing::Values(RingCase{3, 0.0}, RingCase{3, 0.5}, RingCase{2, 1.0},
                                           RingCase{8, -2.0}, RingCase{40, 0.1}));

TEST(Balance, FasterChargesFailWithTheResidualOfTheirSpeed) {
  Snapshot s = fixture::ring_snapshot({.charges = 3, .tilt = 0.3, .speedFactor = 1.01});
  Diagnostics d = inspect::diagnose(s);
  // The header was made from the faster charges too, so the totals agree although the forces do
  // not.
  EXPECT_TRUE(d.consistent());
  EXPECT_FALSE(d.balanced());
  // The pull stays, m v^2 / r grows by 1.01^2: residual 0.0201 / 1.0201.
  EXPECT_NEAR(d.largestResidual, 0.0201 / 1.0201, 1e-12);
  EXPECT_EQ(d.worstCircle, 1u);
  // The kinetic energy grows by 1.01^2 while the potential stays, so the ratio is about 1.0201.
  EXPECT_GT(d.virial, 1.02);
}

TEST(Balance, ALoneChargePullsTheCentralBodyOffTheCentre) {
  // The charge circles the central body as its model says; the body, pulled by the one charge
  // with nothing to cancel it, does not stay at the centre.
  fixture::Ring ring{.charges = 1, .radius = 1.0, .chargeMass = 1e-3};
  Snapshot s = fixture::ring_snapshot(ring);
  Diagnostics d = inspect::diagnose(s);
  ASSERT_EQ(d.circles.size(), 1u);
  EXPECT_LT(d.largestResidual, 1e-14);
  // The ratio is 1 because nothing of the single pull is cancelled. The charge itself is in
  // balance, so balanced() has to look at the body as well.
  EXPECT_NEAR(d.centralRelative, 1.0, 1e-14);
  EXPECT_FALSE(d.centralBalanced());
  EXPECT_FALSE(d.balanced());
}

TEST(Balance, SumsASampleOfEachCircleBeyondTheBudget) {
  // The central charge of 12 matches the twelve charges to come, and the masses add up to 1.
  Snapshot s = fixture::central_body(12.0, 1.0 - 12 * 1e-4);
  fixture::add_ring(s, {.charges = 6, .radius = 1.0}, 30.0);
  fixture::add_ring(s, {.charges = 6, .radius = 3.0, .phase = 0.1}, 10.0);
  fixture::finish(s);
  Diagnostics all = inspect::diagnose(s);
  // 13 particles and room for 30 pair terms: two rows, one charge of each circle.
  Diagnostics first = inspect::diagnose(s, {.pairBudget = 30.0});
  ASSERT_EQ(all.circles.size(), 2u);
  ASSERT_EQ(first.circles.size(), 2u);
  // Without options the budget is large enough for all 13 particles, which gives the reference for
  // the sample.
  EXPECT_TRUE(all.everyCharge);
  EXPECT_FALSE(first.everyCharge);
  EXPECT_EQ(first.perCircle, 1u);
  EXPECT_EQ(first.circles[0].checked, 1u);
  EXPECT_EQ(first.circles[1].checked, 1u);
  EXPECT_EQ(first.circles[1].charges, 6u);
  // Equivalent charges: the sample gives the same residuals and energy.
  for (std::size_t i = 0; i < 2; ++i) {
    // The tolerance is relative to the residual, which works because the speeds 30 and 10 are not
    // the balanced ones and leave residuals far above rounding.
    EXPECT_NEAR(first.circles[i].residual, all.circles[i].residual,
                1e-12 * all.circles[i].residual);
  }
  // The energies agree only if the one charge summed in each circle stands for all six of it.
  EXPECT_NEAR(first.potential, all.potential, 1e-13 * std::fabs(all.potential));
}

TEST(Balance, ASampleStillFindsOneChangedVelocity) {
  Snapshot s = fixture::central_body(6.0, 1.0 - 6 * 1e-4);
  // The central charge is given as 6 because the body also carries the charge for the outer ring.
  double inner = fixture::balanced_speed({.charges = 3, .radius = 1.0, .centralCharge = 6.0});
  fixture::add_ring(s, {.charges = 3, .radius = 1.0}, inner);
  // At a radius of 1e4 this ring barely disturbs the inner one, whose closed-form speed therefore
  // still balances. At rest it is itself out of balance, so the checks below look at the inner
  // circle.
  fixture::add_ring(s, {.charges = 3, .radius = 1e4, .phase = 0.1}, 0.0);
  // Particle 3 is the second charge of the inner circle; a sample of one per circle sums the
  // first only.
  s.particles[2].vel = 1.001 * s.particles[2].vel;
  // Run after the change of velocity, so the header's totals include it.
  fixture::finish(s);
  // Seven particles take seven terms a row, so a budget of 20 pays for two rows, one for each
  // circle.
  Diagnostics d = inspect::diagnose(s, {.pairBudget = 20.0});
  ASSERT_FALSE(d.everyCharge);
  ASSERT_EQ(d.circles.size(), 2u);
  EXPECT_EQ(d.circles[0].checked, 1u);
  EXPECT_FALSE(d.circles[0].balanced());
  // Particles are numbered from 1 here, so index 2 is particle 3. It was not summed itself, yet it
  // must be reported as the worst.
  EXPECT_EQ(d.circles[0].worst, 3u);
  EXPECT_EQ(d.circles[0].unbalanced, 1u);  // the edited charge only
}

// Floating-point sums depend on the order of their terms, so the order must not follow from how
// the work is split. That is why the results are compared exactly, without a tolerance.
TEST(Balance, ResultsDoNotDependOnTheNumberOfThreads) {
  Snapshot s = fixture::central_body(40.0, 1.0 - 40 * 1e-5);
  for (int i = 1; i <= 4; ++i) {
    fixture::add_ring(s, {.charges = 10, .radius = 1.5 * i, .tilt = 0.2, .chargeMass = 1e-5,
                          .phase = 0.3 * i},
                      5.0 / std::sqrt(1.0 * i));
  }
  fixture::finish(s);
  Diagnostics one = inspect::diagnose(s, {.threads = 1});
  Diagnostics two = inspect::diagnose(s, {.threads = 2});
  Diagnostics three = inspect::diagnose(s, {.threads = 3});
  ASSERT_EQ(one.circles.size(), 4u);
  // One thread is the reference for two and three; the 41 particles divide evenly by neither.
  for (const Diagnostics* other : {&two, &three}) {
    EXPECT_EQ(other->potential, one.potential);
    EXPECT_EQ(other->centralForce, one.centralForce);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(other->circles[i].residual, one.circles[i].residual);
      EXPECT_EQ(other->circles[i].limit, one.circles[i].limit);
    }
  }
}

// Every instruction set takes the same lanes in the same order: the same bits, also for the
// particles left over after the last block of four. The sensitivity is the sum it says.
TEST(PairSums, EveryInstructionSetGivesTheSameBits) {
  // The sizes leave rests of 0, 1, 2 and 3 after the blocks of four: 8 leaves none, 5 one, 2 two
  // and 7 three. A size of 1 has no other particle to sum, so its sums are empty.
  for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 13u, 37u}) {
    std::vector<inspect::Particle> ps(n);
    for (std::size_t j = 0; j < n; ++j) {
      // The particles lie on a widening spiral at slightly different heights, so the distances
      // differ and a changed order of summation can show in the last bits.
      double a = 0.7 * static_cast<double>(j) + 0.1;
      ps[j].pos = {std::cos(a) * (1.0 + 0.37 * static_cast<double>(j)),
                   std::sin(a) * (1.0 + 0.11 * static_cast<double>(j)), 0.01 * static_cast<double>(j % 3)};
      ps[j].charge = j == 0 ? 9.0 : -1.0;
    }
    if (n > 4) ps[4].pos = ps[1].pos;  // a particle on top of another is left out
    inspect::ChargeCloud cloud(ps);
    for (std::size_t k = 0; k < n; ++k) {
      inspect::PairSums base = inspect::pair_sums_at(cloud, k, inspect::Instructions::none);
      // The reference sum in higher precision: each term is the other's charge times the sum of
      // both distances from the origin, over the cube of their separation.
      long double sensitivity = 0.0L;
      for (std::size_t j = 0; j < n; ++j) {
        inspect::Vec3 d = ps[k].pos - ps[j].pos;
        // Skips the particle itself and one at the same place, where the division below would be
        // by zero.
        if (dot(d, d) == 0.0) continue;
        sensitivity += std::fabs(ps[j].charge) * (norm(ps[k].pos) + norm(ps[j].pos)) /
                       std::pow(static_cast<long double>(norm(d)), 3);
      }
      // For a single particle both sums and the tolerance are zero, which still passes.
      EXPECT_NEAR(base.sensitivity, static_cast<double>(sensitivity), 1e-14 * base.sensitivity);
      for (auto use : {inspect::Instructions::sse2, inspect::Instructions::avx2}) {
        // Compared with EXPECT_EQ throughout: one differing bit fails, except that zeros of either
        // sign count as equal.
        inspect::PairSums other = inspect::pair_sums_at(cloud, k, use);
        EXPECT_EQ(other.field.x, base.field.x) << n << " " << k;
        EXPECT_EQ(other.field.y, base.field.y) << n << " " << k;
        EXPECT_EQ(other.field.z, base.field.z) << n << " " << k;
        EXPECT_EQ(other.potential, base.potential) << n << " " << k;
        EXPECT_EQ(other.sensitivity, base.sensitivity) << n << " " << k;
        // A pair at distance zero that was not left out would make the potential infinite or NaN.
        EXPECT_TRUE(std::isfinite(other.potential));
      }
    }
  }
}

// With a speed factor of 0 the angular momentum vanishes and gives no direction, so the axis has
// to come from the five charges' plane. Nothing opposes the pull, so the ring is not balanced.
TEST(Frame, FindsTheAxisOfARingAtRestFromItsPlane) {
  Snapshot s = fixture::ring_snapshot({.charges = 5, .tilt = 0.7, .speedFactor = 0.0});
  Diagnostics d = inspect::diagnose(s);
  EXPECT_EQ(d.frame.source, inspect::AxisSource::chargePlane);
  EXPECT_TRUE(d.frame.spinless);
  EXPECT_NEAR(d.tiltDegrees, 0.7 * 180.0 / std::numbers::pi, 1e-9);
  ASSERT_EQ(d.circles.size(), 1u);
  EXPECT_FALSE(d.balanced());
  EXPECT_TRUE(mentions(d.warnings, "angular momentum is about zero"));
}

// With no charges there is nothing to be out of balance, so the snapshot passes without a warning.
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

// One way to damage a good snapshot. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores. The spoiling function is a plain pointer,
// so its lambda cannot capture anything; problem is a part of the message expected.
struct Spoiled {
  const char* name;
  void (*spoil)(Snapshot&);
  const char* problem;
};

class Inconsistent : public ::testing::TestWithParam<Spoiled> {};

// Starts from a ring of three charges, four particles with the body, and damages it. Other
// problems may be reported too, as long as the expected one is among them.
TEST_P(Inconsistent, NamesWhatDisagrees) {
  Snapshot s = fixture::ring_snapshot({.charges = 3, .tilt = 0.2});
  GetParam().spoil(s);
  Diagnostics d = inspect::diagnose(s);
  EXPECT_FALSE(d.consistent());
  EXPECT_TRUE(mentions(d.problems, GetParam().problem))
      << (d.problems.empty() ? "no problem found" : d.problems[0]);
}

// The numbers in the messages follow from the four particles: the cube root of 4 + 1 is about
// 1.71, so the count is 2. Item 5 of a particle is its x velocity, behind the mass and three
// coordinates.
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
                  // The header is made anew from the changed particles, so what remains wrong is
                  // the sum of the masses.
                  s.particles[0].mass = 0.9;
                  fixture::finish(s);
                },
                "the masses add up to"},
        Spoiled{"NotCentred",
                [](Snapshot& s) {
                  // All particles move together, so their distances and forces stay as they were
                  // and only the centre shifts.
                  for (auto& p : s.particles) p.pos.x += 1e-6;
                  // Cleared first, because the loop below adds onto it. The header then holds the
                  // angular momentum of the shifted positions.
                  s.header.L = {};
                  for (auto& p : s.particles) s.header.L = s.header.L + p.mass * cross(p.pos, p.vel);
                },
                "is not at the origin"},
        Spoiled{"NotANumber",
                [](Snapshot& s) { s.particles[2].vel.x = std::numeric_limits<double>::infinity(); },
                "particle 3 item 5 holds infinity, not a finite number"},
        Spoiled{"SamePlace", [](Snapshot& s) { s.particles[3].pos = s.particles[2].pos; },
                "particles 3 and 4 sit at the same place"},
        Spoiled{"OnTheAxis",
                [](Snapshot& s) {
                  // Two more charges at rest, half a unit up and down the ring's axis.
                  inspect::Particle up = s.particles[1];
                  // Half the unit vector along the axis of a ring tilted by 0.2 about x: roughly
                  // (0, -0.099, 0.490).
                  up.pos = {0.0, -0.5 * std::sin(0.2), 0.5 * std::cos(0.2)};
                  up.vel = {};
                  inspect::Particle down = up;
                  // The mirror image of the first, so the two equal masses leave the centre of
                  // mass at the origin.
                  down.pos = -1.0 * up.pos;
                  s.particles.push_back(up);
                  s.particles.push_back(down);
                  // The body gives up the mass of the two new charges, which keeps the sum of the
                  // masses unchanged.
                  s.particles[0].mass -= 2.0 * up.mass;
                  // The header must count the two new charges as well. They are particles 5 and 6,
                  // and the message names the first.
                  fixture::finish(s);
                },
                "charge 5 sits on the rotation axis"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
