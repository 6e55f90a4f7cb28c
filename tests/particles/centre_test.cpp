// The centre-of-mass frame and the system totals of the snapshot header.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "particles/particles.hpp"
#include "support/hand_state.hpp"

namespace {

using test_support::hand_state;
using test_support::one_ring;
using test_support::Rings;

const model::Vec3 kZero{0.0, 0.0, 0.0};

model::ModelState centred(const Rings& r) {
  model::ModelState s = hand_state(r);
  particles::build_particle_set(s);
  particles::tilt(s);
  particles::centre(s);
  return s;
}

TEST(Centre, LoneCentralBodyHasNoMotion) {
  const model::ModelState s = centred(Rings{});
  EXPECT_EQ(s.mass(1), 1.0);
  EXPECT_EQ(s.Rcm, kZero);
  EXPECT_EQ(s.P, kZero);
  EXPECT_EQ(s.L, kZero);
  EXPECT_EQ(s.xc(1), kZero);
  EXPECT_EQ(s.vc(1), kZero);
  EXPECT_EQ(s.mMax, 1.0);
}

TEST(Centre, MasslessCentralBodyIsLeftOutOfTheCentring) {
  Rings r = one_ring();
  r.body_mass = 0.0;
  const model::ModelState s = centred(r);

  ASSERT_EQ(s.mass(1), 0.0);
  ASSERT_EQ(s.mass(2), 1.0);
  // The lone charge is the centre of mass; the central body keeps zeros, not -Rcm and -P.
  EXPECT_EQ(s.Rcm, s.pos2(2));
  EXPECT_EQ(s.xc(1), kZero);
  EXPECT_EQ(s.vc(1), kZero);
  EXPECT_EQ(s.xc(2), kZero);
  EXPECT_EQ(s.vc(2), kZero);
  EXPECT_EQ(s.P, kZero);
  EXPECT_EQ(s.L, kZero);
  EXPECT_EQ(s.mMax, 1.0);
}

// Two circles whose charges are not spread evenly, so the centre of mass is off the origin and
// moving; a tilted plane.
Rings lopsided_rings(double tilt) {
  Rings r;
  r.nQ = 2;
  r.radius = {1.3, 3.1};
  r.start_phase = {0.2, 1.1};
  r.omega = {0.8, -0.3};
  r.step = 1.0;
  r.tilt = tilt;
  return r;
}

TEST(Centre, CentredSetHasItsCentreOfMassAtRestAtTheOrigin) {
  const model::ModelState s = centred(lopsided_rings(0.4));
  ASSERT_GT(std::fabs(s.Rcm[0]), 0.1);

  model::Vec3 moment{}, momentum{}, spin{};
  for (int k = 1; k <= s.nP; ++k) {
    const double m = s.mass(k);
    const model::Vec3& x = s.xc(k);
    const model::Vec3& v = s.vc(k);
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(x[d], s.pos2(k)[d] - s.Rcm[d], 1e-15);
      moment[d] += m * x[d];
      momentum[d] += m * v[d];
    }
    spin[0] += m * (x[1] * v[2] - x[2] * v[1]);
    spin[1] += m * (x[2] * v[0] - x[0] * v[2]);
    spin[2] += m * (x[0] * v[1] - x[1] * v[0]);
  }
  for (int d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    EXPECT_NEAR(moment[d], 0.0, 1e-15);
    EXPECT_NEAR(momentum[d], 0.0, 1e-15);
    // The remaining momentum is the one computed, not forced to zero.
    EXPECT_NEAR(s.P[d], momentum[d], 1e-16);
    EXPECT_NEAR(s.L[d], spin[d], 1e-14);
  }
  EXPECT_EQ(s.mMax, s.mass(1));
}

TEST(Centre, PositiveTiltTurnsTheSpinOfEvenRingsTowardNegativeAxisTwo) {
  const double t = 0.25;
  Rings r = one_ring(4, std::numbers::pi / 2.0, t);
  const model::ModelState s = centred(r);

  const double rc = s.rC(1);
  const double spin = 4.0 * s.mass(2) * rc * rc * 0.5;
  EXPECT_NEAR(s.L[0], 0.0, 1e-15);
  EXPECT_NEAR(s.L[1], -std::sin(t) * spin, 1e-14);
  EXPECT_NEAR(s.L[2], std::cos(t) * spin, 1e-14);
  // Evenly spread equal masses: centring moves nothing beyond the last bits.
  EXPECT_NEAR(s.Rcm[1], 0.0, 1e-15);
  EXPECT_NEAR(s.xc(3)[1], s.pos2(3)[1], 1e-15);
}

TEST(Centre, LargestMassKeepsTiesAndStaysZeroWithoutPositiveMasses) {
  struct Case {
    double body, charge, expected;
  };
  for (const Case c : {Case{3.0, 3.0, 0.5}, Case{1.0, 3.0, 0.75}, Case{-1.0, 1.0, 0.0}}) {
    Rings r = one_ring();
    r.body_mass = c.body;
    r.charge_mass = c.charge;
    model::ModelState s = hand_state(r);
    particles::build_particle_set(s);
    particles::tilt(s);
    if (c.expected == 0.0) s.mass(2) = 0.0;  // no mass above zero at all
    particles::centre(s);
    SCOPED_TRACE(c.body);
    EXPECT_EQ(s.mMax, c.expected);
  }
}

}  // namespace
