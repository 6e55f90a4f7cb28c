// The power 1.5 of the force term is correctly rounded; checked against MPFR.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "model/power.hpp"

namespace {

// d^1.5 in 300 bits, rounded once to the nearest double (subnormals included).
double exact_pow15(double d) {
  mpfr_t x, y, e;
  mpfr_inits2(300, x, y, e, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(x, d, MPFR_RNDN);
  mpfr_set_d(e, 1.5, MPFR_RNDN);
  mpfr_pow(y, x, e, MPFR_RNDN);
  double r = mpfr_get_d(y, MPFR_RNDN);
  mpfr_clears(x, y, e, static_cast<mpfr_ptr>(nullptr));
  return r;
}

TEST(Pow15, SpecialArguments) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(model::pow15(0.0), 0.0);
  EXPECT_EQ(model::pow15(1.0), 1.0);
  EXPECT_EQ(model::pow15(4.0), 8.0);
  EXPECT_EQ(model::pow15(0.25), 0.125);
  EXPECT_EQ(model::pow15(inf), inf);
  EXPECT_EQ(model::pow15(std::numeric_limits<double>::denorm_min()), 0.0);
  EXPECT_EQ(model::pow15(std::numeric_limits<double>::min()), 0.0);
  EXPECT_EQ(model::pow15(std::numeric_limits<double>::max()), inf);
  EXPECT_TRUE(std::isnan(model::pow15(-1.0)));
  for (double d : {0x1p-700, 0x1.8p-690, 0x1p-682, 0x1p682, 1e205, 1e-300}) {
    EXPECT_EQ(model::pow15(d), exact_pow15(d)) << std::hexfloat << d;
  }
}

// Arguments next to a power of four put d^1.5 within 2^-105 of a midpoint between two doubles
// (1 + 1.5j 2^-52 + 0.375 j^2 2^-104 ...), and odd cubes S^3 of 54 bits are exact midpoints.
TEST(Pow15, HardCasesNearMidpoints) {
  for (int e : {-680, -2, 0, 2, 100, 680}) {
    for (int j = -9; j <= 9; ++j) {
      const double d = std::ldexp(1.0 + j * 0x1p-52, e);
      EXPECT_EQ(model::pow15(d), exact_pow15(d)) << std::hexfloat << d;
    }
  }
  for (std::uint64_t S : {208063ull, 262143ull, 231231ull, 245761ull}) {  // S^3 between 2^53 and 2^54
    for (int c : {-20, 0, 7}) {
      const double d = std::ldexp(static_cast<double>(S * S), 2 * c);
      EXPECT_EQ(model::pow15(d), exact_pow15(d)) << std::hexfloat << d;
    }
  }
}

TEST(Pow15, CorrectlyRoundedOnAMillionArguments) {
  std::mt19937_64 gen(20261214);
  std::uniform_real_distribution<double> model_range(0.0, 16.0);   // x*x + 1 - 2c of neighbouring circles
  std::uniform_real_distribution<double> wide_range(0.0, 1.0e6);   // far circles
  std::uniform_real_distribution<double> subnormal_results(-730.0, -660.0);
  std::uniform_real_distribution<double> huge_results(650.0, 700.0);
  long wrong = 0;
  const long count = 1000000;
  for (long i = 0; i < count; ++i) {
    double d = 0;
    switch (i % 5) {
      case 0: d = model_range(gen); break;
      case 1: d = wide_range(gen); break;
      case 2: d = std::exp2(subnormal_results(gen)); break;
      case 3: d = std::exp2(huge_results(gen)); break;
      default: {
        std::uint64_t bits = gen() & 0x7fefffffffffffffULL;  // any finite positive double
        std::memcpy(&d, &bits, sizeof d);
      }
    }
    const double want = exact_pow15(d);
    const double got = model::pow15(d);
    if (got != want) {
      if (++wrong <= 5) ADD_FAILURE() << std::hexfloat << "d = " << d << ": " << got << " instead of " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
