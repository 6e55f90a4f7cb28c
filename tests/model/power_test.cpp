// The power 1.5 of the force term is correctly rounded, by pow15 and by the quick path of every
// kind of lanes this processor has (the exact power taking what a quick path is not sure of);
// checked against MPFR.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/coefficient_lanes.hpp"
#include "model/power.hpp"
#include "model/quick_power.hpp"
#include "support/checked_build.hpp"

namespace {

// pow15 itself (Single), and every kind of lanes side by side that this processor runs.
std::vector<model::Lanes> ways_here() {
  std::vector<model::Lanes> ways{model::Lanes::Single, model::Lanes::Portable};
  for (const model::Lanes vector : {model::Lanes::Vector, model::Lanes::Wide}) {
    if (model::lanes_in_use(vector) == vector) ways.push_back(vector);
  }
  return ways;
}

std::string way_name(model::Lanes lanes) {
  switch (lanes) {
    case model::Lanes::Single: return "pow15";
    case model::Lanes::Portable: return "portable lanes";
    case model::Lanes::Vector: return "vector lanes";
    case model::Lanes::Wide: return "wide lanes";
    case model::Lanes::Auto: break;
  }
  return "?";
}

// d^1.5 of every argument, as many side by side as the way takes (the last group padded).
std::vector<double> powers(model::Lanes lanes, const std::vector<double>& d) {
  const auto width = static_cast<std::size_t>(model::lane_width(lanes));
  std::vector<double> in(d), out((d.size() + width - 1) / width * width);
  in.resize(out.size(), 1.0);
  for (std::size_t i = 0; i < in.size(); i += width) model::powers_side_by_side(lanes, &in[i], &out[i]);
  out.resize(d.size());
  return out;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every way gives `want` for each argument, NaN for NaN; reports the first few that do not.
void expect_every_way(const std::vector<double>& d, const std::vector<double>& want) {
  for (const model::Lanes way : ways_here()) {
    const std::vector<double> got = powers(way, d);
    long wrong = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
      if (same_bits(got[i], want[i]) || (std::isnan(got[i]) && std::isnan(want[i]))) continue;
      if (++wrong <= 5) {
        ADD_FAILURE() << way_name(way) << std::hexfloat << ": d = " << d[i] << " gives " << got[i] << " instead of "
                      << want[i];
      }
    }
    EXPECT_EQ(wrong, 0) << way_name(way) << " on " << d.size() << " arguments";
  }
}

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
  const double nan = std::numeric_limits<double>::quiet_NaN();
  expect_every_way({0.0, 1.0, 4.0, 0.25, inf, std::numeric_limits<double>::denorm_min(),
                    std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), -1.0, nan},
                   {0.0, 1.0, 8.0, 0.125, inf, 0.0, 0.0, inf, nan, nan});
  const std::vector<double> far = {0x1p-700, 0x1.8p-690, 0x1p-682, 0x1p682, 1e205, 1e-300, 0x1p-600, 0x1p600};
  std::vector<double> want;
  for (double d : far) want.push_back(exact_pow15(d));
  expect_every_way(far, want);
}

// Arguments an odd number j of units in the last place off a power of four put d^1.5 within
// 2^-100 of a midpoint between two doubles (above: 1 + 1.5j 2^-52 + 0.375 j^2 2^-104 ..., on a
// grid of 2^-52; below: 1 - 1.5j 2^-53 + ..., on a grid of 2^-53), and odd cubes S^3 of 54 bits
// are exact midpoints.
std::vector<double> near_midpoints() {
  std::vector<double> d;
  for (int e : {-340, -1, 0, 1, 50, 340}) {
    for (int j = 1; j <= 9; j += 2) {
      d.push_back(std::ldexp(1.0 + j * 0x1p-52, 2 * e));
      d.push_back(std::ldexp(1.0 - j * 0x1p-53, 2 * e));
    }
  }
  for (std::uint64_t S : {262143ull, 231231ull, 245761ull}) {  // S^3 between 2^53 and 2^54
    for (int c : {-20, 0, 7}) d.push_back(std::ldexp(static_cast<double>(S * S), 2 * c));
  }
  return d;
}

TEST(Pow15, HardCasesNearMidpoints) {
  std::vector<double> d = near_midpoints();
  for (int e : {-680, -2, 0, 2, 100, 680}) {
    for (int j = -9; j <= 9; ++j) d.push_back(std::ldexp(1.0 + j * 0x1p-52, e));
  }
  for (int c : {-20, 0, 7}) d.push_back(std::ldexp(208063.0 * 208063.0, 2 * c));  // S^3 just below 2^53: exact
  std::vector<double> want;
  for (double x : d) want.push_back(exact_pow15(x));
  expect_every_way(d, want);
}

// The quick path claims no argument whose power lies within its margin of a midpoint, and
// claims nearly every other one: it is the exact power that decides the hard cases, and the
// quick path that does the work.
TEST(Pow15, QuickPathLeavesTheHardCasesToTheExactPower) {
  for (const double d : near_midpoints()) {
    bool one = true;
    model::pow15_quick<model::OneLane>(d, one);
    model::PlainLanes::Mask four{};
    model::pow15_quick<model::PlainLanes>(model::PlainLanes::same(d), four);
    EXPECT_FALSE(one) << std::hexfloat << d;
    EXPECT_FALSE(model::PlainLanes::lane(four, 0)) << std::hexfloat << d;
  }
  std::mt19937_64 gen(1500);
  std::uniform_real_distribution<double> model_range(1e-6, 1e6);
  long unsure = 0;
  for (int i = 0; i < 100000; ++i) {
    bool sure = false;
    model::pow15_quick<model::OneLane>(model_range(gen), sure);
    unsure += sure ? 0 : 1;
  }
  EXPECT_LE(unsure, 10);
}

TEST(Pow15, CorrectlyRoundedOnAMillionArguments) {
  std::mt19937_64 gen(20261214);
  std::uniform_real_distribution<double> model_range(0.0, 16.0);   // x*x + 1 - 2c of neighbouring circles
  std::uniform_real_distribution<double> wide_range(0.0, 1.0e6);   // far circles
  std::uniform_real_distribution<double> subnormal_results(-730.0, -660.0);
  std::uniform_real_distribution<double> huge_results(650.0, 700.0);
  const long count = test_support::samples(1000000);
  std::vector<double> d(static_cast<std::size_t>(count)), want(d.size());
  for (long i = 0; i < count; ++i) {
    double x = 0;
    switch (i % 5) {
      case 0: x = model_range(gen); break;
      case 1: x = wide_range(gen); break;
      case 2: x = std::exp2(subnormal_results(gen)); break;
      case 3: x = std::exp2(huge_results(gen)); break;
      default: {
        std::uint64_t bits = gen() & 0x7fefffffffffffffULL;  // any finite positive double
        std::memcpy(&x, &bits, sizeof x);
      }
    }
    d[static_cast<std::size_t>(i)] = x;
    want[static_cast<std::size_t>(i)] = exact_pow15(x);
  }
  expect_every_way(d, want);
}

}  // namespace
