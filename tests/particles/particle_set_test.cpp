// The particle set: numbering, the central body, the place and motion of every circle charge,
// and the tilt of the circle plane.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "particles/particles.hpp"
#include "support/hand_state.hpp"

namespace {

using test_support::hand_state;
using test_support::one_ring;
using test_support::Rings;


TEST(ParticleSet, LoneChargeAtPhaseZeroStartsOnAxisOneAndMovesAlongAxisTwo) {
  Rings r = one_ring();
  model::ModelState s = hand_state(r);
  particles::build_particle_set(s);
  particles::tilt(s);

  ASSERT_EQ(s.nP, 2);
  // Central body: mass fraction, charge number and radius in lU.
  EXPECT_EQ(s.mass(1), 6.0 / 8.0);
  EXPECT_EQ(s.chg(1), 1.0);
  EXPECT_EQ(s.rad(1), 3.0e-15 / 0.3);
  // The circle radius goes from R0 to lU as (R * R0) / lU, which is not R * (R0 / lU) here.
  EXPECT_EQ(s.rC(1), (1.3 * 0.7) / 0.3);
  EXPECT_NE(s.rC(1), 1.3 * (0.7 / 0.3));

  const double rc = s.rC(1);
  EXPECT_EQ(s.mass(2), 2.0 / 8.0);
  EXPECT_EQ(s.chg(2), -1.0);
  EXPECT_EQ(s.rad(2), 1.5e-15 / 0.3);
  EXPECT_EQ(s.pos(2), (model::Vec3{rc, 0.0, 0.0}));
  EXPECT_EQ(s.vel(2), (model::Vec3{0.0, rc * 0.5, 0.0}));
  // No tilt: the tilted state is the untilted one.
  EXPECT_EQ(s.pos2(2), s.pos(2));
  EXPECT_EQ(s.vel2(2), s.vel(2));
}

TEST(ParticleSet, ChargesAreNumberedCircleByCircleAndTurnCounterClockwise) {
  Rings r;
  r.nQ = 3;
  r.radius = {1.3, 3.1};
  r.start_phase = {0.0, std::numbers::pi / 3.0};
  r.omega = {0.8, 0.2};
  r.step = 2.0 * std::numbers::pi / 3.0;
  model::ModelState s = hand_state(r);
  particles::build_particle_set(s);

  ASSERT_EQ(s.mass.size(), 7);
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const int k = 1 + (i - 1) * 3 + j;
      SCOPED_TRACE(k);
      const double rc = s.rC(i);
      const model::Vec3& p = s.pos(k);
      const model::Vec3& v = s.vel(k);
      EXPECT_DOUBLE_EQ(p[0], std::cos(s.phi(i, j)) * rc);
      EXPECT_DOUBLE_EQ(p[1], std::sin(s.phi(i, j)) * rc);
      EXPECT_EQ(p[2], 0.0);
      EXPECT_EQ(v[2], 0.0);
      // Speed rC * om, perpendicular to the radius, in the sense of increasing angle.
      EXPECT_NEAR(std::hypot(v[0], v[1]), rc * s.om(i), 1e-15);
      EXPECT_NEAR(p[0] * v[0] + p[1] * v[1], 0.0, 1e-14);
      EXPECT_GT(p[0] * v[1] - p[1] * v[0], 0.0);
      EXPECT_EQ(s.mass(k), 2.0 / 18.0);
    }
  }
}

TEST(ParticleSet, TiltTurnsTheCirclePlaneAboutAxisOne) {
  const double t = 0.3;
  Rings r = one_ring(4, std::numbers::pi / 2.0, t);
  model::ModelState s = hand_state(r);
  particles::build_particle_set(s);
  particles::tilt(s);

  const double rc = s.rC(1);
  // Phase 0 stays on axis 1 and its velocity turns with the plane.
  EXPECT_EQ(s.pos2(2), (model::Vec3{rc, 0.0, 0.0}));
  EXPECT_DOUBLE_EQ(s.vel2(2)[1], std::cos(t) * rc * 0.5);
  EXPECT_DOUBLE_EQ(s.vel2(2)[2], std::sin(t) * rc * 0.5);
  // Phase pi/2 leaves the 1-2 plane: (r cos phi, r cos(tilt) sin phi, r sin(tilt) sin phi).
  EXPECT_NEAR(s.pos2(3)[0], 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(s.pos2(3)[1], std::cos(t) * rc);
  EXPECT_DOUBLE_EQ(s.pos2(3)[2], std::sin(t) * rc);
  // Lengths and speeds are kept.
  for (int k = 2; k <= 5; ++k) {
    const model::Vec3& p = s.pos2(k);
    const model::Vec3& v = s.vel2(k);
    EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), rc, 1e-14);
    EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), rc * 0.5, 1e-14);
  }
  // The central body sits at the origin at rest whatever was there before.
  EXPECT_EQ(s.pos2(1), (model::Vec3{0.0, 0.0, 0.0}));
  EXPECT_EQ(s.vel2(1), (model::Vec3{0.0, 0.0, 0.0}));
}

TEST(ParticleSet, WithoutCirclesOnlyTheCentralBodyIsSet) {
  Rings r;
  model::ModelState s = hand_state(r);
  ASSERT_EQ(s.nP, 1);
  particles::build_particle_set(s);
  s.pos2(1) = {1.0, 2.0, 3.0};
  s.vel2(1) = {4.0, 5.0, 6.0};
  particles::tilt(s);

  EXPECT_EQ(s.mass.size(), 1);
  EXPECT_EQ(s.mass(1), 1.0);
  EXPECT_EQ(s.chg(1), 0.0);
  EXPECT_EQ(s.pos2(1), (model::Vec3{0.0, 0.0, 0.0}));
  EXPECT_EQ(s.vel2(1), (model::Vec3{0.0, 0.0, 0.0}));
}

}  // namespace
