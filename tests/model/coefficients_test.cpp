// The balance coefficients and periods, checked against the geometry of the charges evaluated
// independently in long double: the radial component of the Coulomb push between two charges
// at their places in the plane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/coefficients.hpp"
#include "model_state.hpp"

namespace {

using Real = long double;

// The push of charge K of circle I on the first charge of circle J, taken along the radius of
// the latter and counted in units of the pull 1 / R(J)^2 of a unit charge at the centre.
Real radial_push(const model::ModelState& s, std::int64_t J, std::int64_t I, std::int64_t K) {
  const Real rJ = s.R(J), rI = s.R(I);
  const Real tx = rJ * std::cos(static_cast<Real>(s.phi(J, 1)));
  const Real ty = rJ * std::sin(static_cast<Real>(s.phi(J, 1)));
  const Real dx = tx - rI * std::cos(static_cast<Real>(s.phi(I, K)));
  const Real dy = ty - rI * std::sin(static_cast<Real>(s.phi(I, K)));
  const Real d = std::sqrt(dx * dx + dy * dy);
  const Real along = (dx * tx + dy * ty) / rJ;  // component of the separation along the radius
  return along / (d * d * d) * rJ * rJ;
}

Real expected_coefficient(const model::ModelState& s, std::int64_t J, std::int64_t I) {
  Real sum = 0.0L;
  for (std::int64_t K = 1; K <= s.par.nQ; ++K) {
    if (I == J && K == 1) continue;
    sum += radial_push(s, J, I, K);
  }
  return sum;
}

void expect_balance(const model::ModelState& s) {
  for (std::int64_t J = 1; J <= s.par.nC; ++J) {
    Real As = 0.0L;
    for (std::int64_t I = 1; I <= s.par.nC; ++I) {
      const Real a = expected_coefficient(s, J, I);
      EXPECT_NEAR(s.A1(J, I), static_cast<double>(a), 1e-12 * (1.0 + std::fabs(static_cast<double>(a))))
          << "A1(" << J << "," << I << ")";
      As += a;
    }
    const Real rJ = s.R(J);
    const Real W = std::sqrt(rJ * rJ * rJ / (s.nZ - As));
    EXPECT_NEAR(s.W(J) / static_cast<double>(W), 1.0, 1e-13) << "W(" << J << ")";
    const Real om = 2.0L * 3.141592653589793238462643383279L / (W * s.tRef * s.fU);
    EXPECT_NEAR(s.om(J) / static_cast<double>(om), 1.0, 1e-13) << "om(" << J << ")";
  }
}

TEST(Coefficients, TwoCirclesOfThreeChargesAgreeWithTheirGeometry) {
  model::ModelState s = model_test::ready_for_coefficients(model_test::parameters(2, 3));
  ASSERT_FALSE(model::coefficients_and_periods(s).has_value());
  expect_balance(s);
  // A circle's own other charges count, only its first charge itself does not.
  EXPECT_NEAR(s.A1(1, 1), s.S, 1e-13);
  EXPECT_NE(s.A1(1, 2), s.A1(2, 1));
}

// The inward force on the first charge of circle j of a model of circles of their own, placed
// here apart from the model's phases (charge K of circle I at start + 2 pi (K - 1) / n), from
// the nucleus and every other charge, in units of the force of two unit charges R0 apart.
Real inward_force(const std::vector<model_test::OwnCircle>& c, double Z, std::size_t j) {
  const Real pi = 3.141592653589793238462643383279L;
  const auto at = [&](std::size_t i, int k, Real& x, Real& y) {
    const Real angle = static_cast<Real>(c[i].start) + 2.0L * pi * k / c[i].charges;
    x = c[i].R * std::cos(angle);
    y = c[i].R * std::sin(angle);
  };
  Real tx = 0.0L, ty = 0.0L;
  at(j, 0, tx, ty);
  const Real r = c[j].R, q = c[j].charge;
  Real inward = -q * Z / (r * r);
  for (std::size_t i = 0; i < c.size(); ++i) {
    for (int k = 0; k < c[i].charges; ++k) {
      if (i == j && k == 0) continue;
      Real x = 0.0L, y = 0.0L;
      at(i, k, x, y);
      const Real dx = tx - x, dy = ty - y;
      const Real d = std::sqrt(dx * dx + dy * dy);
      inward -= q * c[i].charge * (dx * tx + dy * ty) / r / (d * d * d);
    }
  }
  return inward;
}

TEST(Coefficients, CirclesOfTheirOwnCountsChargesAndMassesTurnAtTheirBalance) {
  // Each circle turns at the rate at which the inward force on its first charge supplies the
  // centripetal force m W^-2 R (radii in R0, periods in tRef, masses in mE): W^2 = m R / F.
  struct Case {
    const char* name;
    std::vector<model_test::OwnCircle> circles;
    double Z;
  };
  const Case cases[] = {
      {"neon-like 2 + 8", {{2, -1.0, 1.0, 0.2, 0.0}, {8, -1.0, 1.0, 0.9, 0.1}}, 10.0},
      {"a ring of 6 about 12", {{6, -1.0, 1.0, 0.5, 0.0}}, 12.0},
      {"one heavy double charge inside 3", {{1, -2.0, 4.0, 0.3, 0.0}, {3, -1.0, 1.0, 1.1, 0.2}}, 5.0},
      {"1, 3, 2, 5 charges",
       {{1, -1.0, 1.0, 0.2, 0.0}, {3, -1.0, 1.0, 0.5, 0.3}, {2, -1.0, 1.0, 0.9, 1.0}, {5, -0.5, 2.0, 1.6, 2.0}},
       11.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::ModelState s = model_test::own_circles(c.circles, c.Z);
    ASSERT_FALSE(model::coefficients_and_periods(s).has_value());
    for (std::size_t j = 0; j < c.circles.size(); ++j) {
      const auto J = static_cast<std::int64_t>(j) + 1;
      const Real F = inward_force(c.circles, c.Z, j);
      const Real W = std::sqrt(c.circles[j].electronMasses * c.circles[j].R / F);
      EXPECT_NEAR(s.W(J) / static_cast<double>(W), 1.0, 1e-13) << "W(" << J << ")";
      // The net pull qZ - As is that force in units of the pull of the nucleus's unit charge on
      // the circle's own charge.
      double As = 0.0;
      for (std::int64_t I = 1; I <= s.par.nC; ++I) As += s.A1(J, I);
      const Real R = c.circles[j].R;
      EXPECT_NEAR(s.qZ - As, static_cast<double>(F * R * R / -c.circles[j].charge), 1e-11) << "net pull of " << J;
    }
  }
}

TEST(Coefficients, ACircleOfChargesOfTheNucleusSignIsNotBound) {
  // Positive charges about a positive nucleus are pushed outward whatever their radius: the
  // first circle they sit on is the unbound one, with its net pull qZ - As as for any circle.
  model::ModelState s = model_test::own_circles({{2, -1.0, 1.0, 0.5, 0.0}, {3, 1.0, 1.0, 2.0, 0.0}}, 4.0);
  const std::optional<model::UnboundCircle> unbound = model::coefficients_and_periods(s);
  ASSERT_TRUE(unbound.has_value());
  EXPECT_EQ(unbound->J, 2);
  EXPECT_GT(unbound->netPull, 0.0);
  EXPECT_GT(s.W(1), 0.0);
}

TEST(Coefficients, SeveralCirclesWithSpacing) {
  model::Parameters p = model_test::parameters(3, 4);
  p.dR = 1.5;
  model::ModelState s = model_test::ready_for_coefficients(p);
  ASSERT_FALSE(model::coefficients_and_periods(s).has_value());
  expect_balance(s);
}

TEST(Coefficients, ALoneCircleTurnsOnceInTheReferencePeriod) {
  for (std::int32_t nQ : {2, 3, 4, 50, 400}) {
    SCOPED_TRACE(nQ);
    model::ModelState s = model_test::ready_for_coefficients(model_test::parameters(1, nQ));
    ASSERT_FALSE(model::coefficients_and_periods(s).has_value());
    EXPECT_NEAR(s.A1(1, 1), s.S, 1e-12 * s.S);
    EXPECT_NEAR(s.W(1), 1.0, 1e-13 * nQ);  // rounding of nQ terms against the closed form
  }
}

TEST(Coefficients, ALoneChargeFeelsOnlyTheCentre) {
  model::ModelState s = model_test::ready_for_coefficients(model_test::parameters(1, 1));
  s.R(1) = 2.0;
  ASSERT_FALSE(model::coefficients_and_periods(s).has_value());
  EXPECT_EQ(s.A1(1, 1), 0.0);
  EXPECT_EQ(s.W(1), std::sqrt(8.0 / 1.0));
  EXPECT_EQ(s.om(1), s.twoPi / (s.W(1) * s.tRef * s.fU));
}

TEST(Coefficients, ANetPullOfExactlyZeroIsUnbound) {
  // Three single charges on one ray at radii 1, 0.5 and 2: on the first, the inner charge
  // pushes outward with exactly 4 units and the outer one inward, which counts exactly -1, so
  // the push adds up to 3 = nZ.
  model::Parameters p = model_test::parameters(3, 1);
  p.iPhs = 1;
  model::ModelState s = model_test::ready_for_coefficients(p);
  s.R(1) = 1.0;
  s.R(2) = 0.5;
  s.R(3) = 2.0;
  const std::optional<model::UnboundCircle> unbound = model::coefficients_and_periods(s);
  ASSERT_TRUE(unbound.has_value());
  EXPECT_EQ(unbound->J, 1);
  EXPECT_EQ(unbound->netPull, 0.0);
  EXPECT_EQ(s.A1(1, 2), 4.0);
  EXPECT_EQ(s.A1(1, 3), -1.0);
  EXPECT_EQ(s.W(1), 0.0);      // the failing circle gets no period
  EXPECT_EQ(s.A1(2, 1), 0.0);  // and the circles after it are not processed
}

TEST(Coefficients, AnOuterCirclePushedOutStopsTheBalanceThere) {
  // Circle 2 just outside circle 1 at the same phase: circle 1 is pulled outward and stays
  // bound, circle 2 is pushed out far beyond what the centre holds.
  model::Parameters p = model_test::parameters(2, 1);
  p.iPhs = 1;
  model::ModelState s = model_test::ready_for_coefficients(p);
  s.R(1) = 1.0;
  s.R(2) = 1.1;
  const std::optional<model::UnboundCircle> unbound = model::coefficients_and_periods(s);
  ASSERT_TRUE(unbound.has_value());
  EXPECT_EQ(unbound->J, 2);
  EXPECT_LT(s.A1(1, 2), 0.0);
  EXPECT_GT(s.W(1), 0.0);
  EXPECT_GT(s.om(1), 0.0);
  EXPECT_EQ(s.W(2), 0.0);
  EXPECT_EQ(unbound->netPull, 2.0 - (s.A1(2, 1) + s.A1(2, 2)));
  EXPECT_NEAR(s.A1(2, 1), static_cast<double>(expected_coefficient(s, 2, 1)), 1e-10);
}

}  // namespace
