// The cheap estimate of the persistence designer: the swing a circle's radius takes from the pull
// of another circle sweeping past it, against the closed form of the leading harmonic of that
// pull; and the start phases it chooses, neighbouring circles of n charges about a quarter of
// their spacing apart, where the pull passes its mean.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "design/forcing.hpp"
#include "model/ring_average.hpp"
#include "model/ring_model.hpp"
#include "radii/radii_design.hpp"
#include "support/ring_sums.hpp"

namespace {

// Two circles of n electrons about a nucleus of 2 n at radii 1 and `outer`, balanced averaged.
model::ModelState two_circles(std::int32_t n, double outer) {
  radii::RadiiRequest r;
  r.circles = 2;
  r.charges = n;
  model::RingModel m = radii::ring_request(r).model;
  m.circles[0].R = 1.0;
  m.circles[1].R = outer;
  model::ModelState s = model::ring_balance_state(m);
  EXPECT_FALSE(model::averaged_coefficients_and_periods(s).has_value());
  return s;
}

// The push of n charges at radius x < 1 on a charge at radius 1, along its radius, is
// sum_l (l + 1) x^l P_l(cos a) over the charges; the ring keeps the harmonics cos(m n theta) of
// their relative phase, the first from l = n: n (n + 1) x^n (2n)! / (2^(2n-1) (n!)^2). Started
// in line, the outer circle balances on the push at its largest, swings about the mean and
// reaches twice the harmonic, relative to its net pull Z - n - s_n (to x^2).
TEST(Forcing, TheOuterCirclesSwingInLineIsTwiceTheLeadingHarmonic) {
  for (const std::int32_t n : {2, 3, 4, 6}) {
    SCOPED_TRACE(n);
    const double x = 0.1;
    const design::Forcing forcing(two_circles(n, 1.0 / x));
    double binomial = 1.0;  // (2n)! / (n!)^2
    for (int k = 1; k <= n; ++k) binomial = binomial * (n + k) / k;
    const double harmonic = n * (n + 1.0) * std::pow(x, n) * binomial / std::pow(2.0, 2 * n - 1);
    const double pull = 2.0 * n - n - static_cast<double>(ring_sums::screening(n));
    const std::vector<double> swings = forcing.swings({0.0, 0.0}, 1e9);
    EXPECT_NEAR(swings[1] / (2.0 * harmonic / pull), 1.0, 0.03);
  }
}

// Two circles of n at a ratio of 3: the quietest start puts them a quarter of the spacing
// 2 pi / n apart (within an eighth of it: the swing that turns with the sweep leans it a little),
// and its swings are smaller than in line or half a spacing apart (ringinit's alternating phases).
TEST(Forcing, TheQuietestStartIsAQuarterOfTheSpacingApart) {
  for (const std::int32_t n : {3, 4, 6}) {
    SCOPED_TRACE(n);
    const model::ModelState s = two_circles(n, 3.0);
    const design::Forcing forcing(s);
    const double T = 10.0 * s.twoPi / s.om(1);
    const std::vector<double> quiet = forcing.quietest_phases({0.0, 0.0}, T);
    const double spacing = 2.0 * static_cast<double>(ring_sums::kPi) / n;
    const double apart = std::fmod(std::fabs(quiet[1] - quiet[0]), spacing);
    EXPECT_LT(std::fabs(std::fmin(apart, spacing - apart) - spacing / 4.0), spacing / 8.0) << quiet[1];
    const auto largest = [&](const std::vector<double>& phases) {
      const std::vector<double> w = forcing.swings(phases, T);
      return std::fmax(w[0], w[1]);
    };
    EXPECT_LT(largest(quiet), largest({0.0, 0.0}) / 2.0);
    EXPECT_LT(largest(quiet), largest({0.0, spacing / 2.0}) / 2.0);
  }
}

}  // namespace
