// The computed radii: the lone-circle radius of the first circle and the spacing of the others.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "model/radii.hpp"
#include "model_state.hpp"

namespace {

TEST(Radii, TwoCirclesOfThreeCharges) {
  const model::ModelState s = model_test::ready_for_coefficients(model_test::parameters(2, 3));
  // The base is 2 circles times 3 charges, less 1/sqrt(3).
  EXPECT_EQ(s.R(1), std::pow(6.0 - 0.5773502691896257, 0.3333333333333333));
  EXPECT_NEAR(s.R(1), 1.756860, 1e-6);
  EXPECT_EQ(s.R(2), s.R(1) * 2.0 * 1.0);
}

TEST(Radii, TwoCirclesOfTwoCharges) {
  const model::ModelState s = model_test::ready_for_coefficients(model_test::parameters(2, 2));
  EXPECT_EQ(s.S, 0.25);
  // 2 * 2 charges less S leaves 3.75, whose cube root is about 1.5536.
  EXPECT_EQ(s.R(1), std::pow(3.75, 0.3333333333333333));
  EXPECT_NEAR(s.R(1), 1.55362, 1e-5);
  EXPECT_EQ(s.R(2), 2.0 * s.R(1));
}

TEST(Radii, TheFirstCircleIsNotScaled) {
  model::Parameters p = model_test::parameters(4, 2);
  p.dR = 0.5;
  const model::ModelState s = model_test::ready_for_coefficients(p);
  EXPECT_EQ(s.R(2), s.R(1));
  EXPECT_EQ(s.R(3), 1.5 * s.R(1));
  EXPECT_EQ(s.R(4), 2.0 * s.R(1));
}

TEST(Radii, OuterRadiusFormsTheFirstProductFirst) {
  // R(1) is set by hand here; ready_for_coefficients would overwrite it.
  model::ModelState s = model_test::with_constants(model_test::parameters(3, 1));
  s.par.dR = 0.3;
  s.R(1) = 1.0000000000000002;
  // (R(1) * 3) * 0.3 and R(1) * (3 * 0.3) round differently for this radius.
  ASSERT_NE(s.R(1) * 3.0 * 0.3, s.R(1) * (3.0 * 0.3));
  // Forming 3 * 0.3 first gives 0.8999999999999999 and ends at 0.9000000000000001, one last place
  // lower.
  EXPECT_EQ(model::outer_radius(s, 3), 0.9000000000000002);
}

TEST(Radii, NoCirclesOfOneCharge) {
  const model::ModelState s = model_test::ready_for_coefficients(model_test::parameters(0, 1));
  // With nC = 0 the helper stores no radius, so first_radius is called directly.
  EXPECT_EQ(model::first_radius(s), 0.0);
}

}  // namespace
