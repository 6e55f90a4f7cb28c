// The model constants: counts, the self-repulsion sum, the cube roots and the two length units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "model/constants.hpp"
#include "model/power.hpp"
#include "model_state.hpp"

namespace {

TEST(Constants, TwoCirclesOfThreeCharges) {
  const model::ModelState s = model_test::with_constants(model_test::parameters(2, 3));
  EXPECT_EQ(s.nZ, 6);
  EXPECT_EQ(s.qZ, 6.0);
  EXPECT_EQ(s.nP, 7);
  EXPECT_EQ(s.nNeut, 6);
  EXPECT_EQ(s.S, 0.5773502691896257);
  EXPECT_EQ(s.dPhi, 2.0943951023931953);
  EXPECT_EQ(s.twoPi, 6.283185307179586);
  EXPECT_EQ(s.qC, -1.0);
  EXPECT_EQ(s.mC(1), s.par.mE);
  EXPECT_EQ(s.mC(2), s.par.mE);
}

struct SelfRepulsionCase {
  std::int32_t nQ;
  double expected;
  double tolerance;
};

TEST(Constants, SelfRepulsionSum) {
  const SelfRepulsionCase cases[] = {
      {1, 0.0, 0.0},        {2, 0.25, 0.0},         {3, 0.577350269, 1e-9},
      {4, 0.957106781, 1e-9}, {1000, 1119.398, 1e-3},
  };
  for (const SelfRepulsionCase& c : cases) {
    SCOPED_TRACE(c.nQ);
    const double S = model::self_repulsion(c.nQ, model::kPi);
    if (c.tolerance == 0.0) {
      EXPECT_EQ(S, c.expected);
    } else {
      EXPECT_NEAR(S, c.expected, c.tolerance);
    }
  }
}

TEST(Constants, SelfRepulsionIsTheSumOfTheCircleTerms) {
  // Each term is the radial push (1 - cos t) / (2 - 2 cos t)^1.5 of the charge at angle t on a
  // unit circle; summed in long double it must give the closed form to rounding.
  for (std::int32_t nQ : {5, 17, 360}) {
    long double sum = 0.0L;
    for (int k = 1; k < nQ; ++k) {
      const long double t = 2.0L * k * 3.141592653589793238462643383279L / nQ;
      sum += (1.0L - std::cos(t)) / std::pow(2.0L - 2.0L * std::cos(t), 1.5L);
    }
    EXPECT_NEAR(model::self_repulsion(nQ, model::kPi), static_cast<double>(sum), 1e-12 * nQ);
  }
}

TEST(Constants, CubeRootsArePowersOfThird) {
  model::Parameters p = model_test::parameters(1, 1);
  p.nA = 64;
  const model::ModelState s = model_test::with_constants(p);
  EXPECT_EQ(model::cube_root_power(64.0), 3.9999999999999996);
  EXPECT_EQ(s.rNuc, 3.9999999999999996 * 1.5e-15);
  EXPECT_NE(s.rNuc, 4.0 * 1.5e-15);
  EXPECT_EQ(model::kThird, 0.3333333333333333);
}

TEST(Constants, NoCircles) {
  const model::ModelState s = model_test::with_constants(model_test::parameters(0, 3));
  EXPECT_EQ(s.nZ, 0);
  EXPECT_EQ(s.qZ, 0.0);
  EXPECT_EQ(s.nP, 1);
  EXPECT_EQ(s.mTot, s.mNuc);
}

TEST(Constants, OneChargePerCircle) {
  const model::ModelState s = model_test::with_constants(model_test::parameters(3, 1));
  EXPECT_EQ(s.S, 0.0);
  EXPECT_EQ(s.dPhi, s.twoPi);
}

TEST(Constants, MassesAndLengthUnitsMeetTheirDefinitions) {
  const model::Parameters p = model_test::parameters(3, 4);
  const model::ModelState s = model_test::with_constants(p);
  const long double mNuc = 12.0L * p.mP + 12.0L * p.mN;
  const long double mTot = mNuc + 12.0L * p.mE;
  EXPECT_NEAR(s.mNuc / static_cast<double>(mNuc), 1.0, 1e-15);
  EXPECT_NEAR(s.mTot / static_cast<double>(mTot), 1.0, 1e-15);

  // R0: a charge of mass mE on a circle of radius R0 about a unit charge turns once in tRef.
  const long double force = static_cast<long double>(p.qE) * p.qE * 1e-9L / p.kD;
  const long double omega = 2.0L * 3.141592653589793238462643383279L / (p.tR * p.tU);
  const long double R0 = s.R0;
  EXPECT_NEAR(static_cast<double>(p.mE * omega * omega * R0 * R0 * R0 / force), 1.0, 1e-14);

  // lU: with masses in mTot and times in tU, two unit charges couple with strength 1.
  const long double lU = s.lU;
  EXPECT_NEAR(static_cast<double>(mTot * lU * lU * lU / (p.tU * static_cast<long double>(p.tU)) / force),
              1.0, 1e-14);
  EXPECT_EQ(s.fU, 1.0 / p.tU);
  EXPECT_NEAR(s.vInv * s.lU * s.fU, 1.0, 1e-15);
}

}  // namespace
