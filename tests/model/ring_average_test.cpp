// The balance on the pull averaged over the other circles' relative phase: the push of circle I
// on the first charge of circle J, summed in long double over its charges and averaged over a
// fine grid of its rotations, against the closed form the model takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/coefficients.hpp"
#include "model/ring_average.hpp"
#include "model_state.hpp"

namespace {

using Real = long double;

// The mean over `steps` rotations of circle I of the radial push of its charges on the first
// charge of circle J, in units of the pull of a unit charge at the centre at R(J): a
// periodic trapezoid rule, exact to rounding for so smooth a function.
Real averaged_push(const model_test::OwnCircle& J, const model_test::OwnCircle& I, int steps) {
  const Real pi = 3.141592653589793238462643383279L;
  const Real x = static_cast<Real>(I.R) / J.R;
  Real sum = 0.0L;
  for (int s = 0; s < steps; ++s) {
    for (int k = 0; k < I.charges; ++k) {
      const Real t = 2.0L * pi * (static_cast<Real>(s) / steps + static_cast<Real>(k)) / I.charges;
      const Real c = std::cos(t);
      sum += (1.0L - x * c) / std::pow(1.0L + x * x - 2.0L * x * c, 1.5L);
    }
  }
  return sum / steps * -I.charge;
}

TEST(AveragedBalance, OtherCirclesPushAsTheirChargeSpreadRoundTheirCircle) {
  const std::vector<model_test::OwnCircle> circles = {
      {2, -1.0, 1.0, 0.4, 0.0}, {8, -1.0, 1.0, 1.3, 0.2}, {3, -2.0, 1.0, 1.9, 1.0}, {6, -1.0, 1.0, 4.5, 0.0}};
  model::ModelState s = model_test::own_circles(circles, 30.0);
  model::ModelState instant = s;
  ASSERT_FALSE(model::averaged_coefficients_and_periods(s).has_value());
  ASSERT_FALSE(model::coefficients_and_periods(instant).has_value());
  for (std::size_t j = 0; j < circles.size(); ++j) {
    for (std::size_t i = 0; i < circles.size(); ++i) {
      const auto J = static_cast<std::int64_t>(j) + 1, I = static_cast<std::int64_t>(i) + 1;
      if (i == j) {
        // A circle's own charges keep their places: its coefficient is the instantaneous one.
        EXPECT_EQ(s.A1(J, J), instant.A1(J, J));
        continue;
      }
      const double want = static_cast<double>(averaged_push(circles[j], circles[i], 4096));
      // The C library's complete elliptic integrals lose a few digits as their modulus nears 1
      // (neighbouring circles): a part in 1e11 here.
      EXPECT_NEAR(s.A1(J, I), want, 1e-11 * std::fabs(want)) << "A1(" << J << "," << I << ")";
    }
  }
}

}  // namespace
