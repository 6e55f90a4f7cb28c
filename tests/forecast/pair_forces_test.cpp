// The forecast's force kernel in every lane type this processor has, on one thread and on
// several: the force on each particle and the Coulomb energy against a plain sum over all
// pairs in extended precision, for counts in and out of whole blocks of lanes and rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forecast/pair_forces.hpp"

namespace {

using forecast::Lanes;

// Charges on a loose spiral with a heavier positive one at the centre, and, from 6 on, one
// particle on top of another (the pair is left out, as the inspector's sums leave it out).
forecast::State cloud(std::size_t n) {
  forecast::State s;
  for (auto* v : {&s.x, &s.y, &s.z, &s.vx, &s.vy, &s.vz, &s.charge, &s.mass}) v->assign(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    double a = 0.7 * static_cast<double>(j) + 0.1;
    double r = 1.0 + 0.37 * static_cast<double>(j);
    s.x[j] = r * std::cos(a);
    s.y[j] = r * std::sin(a);
    s.z[j] = 0.01 * static_cast<double>(j % 3) - 0.005;
    s.charge[j] = j == 0 ? static_cast<double>(n) : -1.0 - 0.25 * static_cast<double>(j % 2);
    s.mass[j] = 1.0;
  }
  if (n > 6) {
    s.x[5] = s.x[2];
    s.y[5] = s.y[2];
    s.z[5] = s.z[2];
  }
  return s;
}

struct Expected {
  std::vector<long double> fx, fy, fz;
  long double energy = 0.0L;
  long double scale = 0.0L;  // the largest force a single pair adds
};

Expected direct(const forecast::State& s) {
  const std::size_t n = s.size();
  Expected e;
  e.fx.assign(n, 0.0L);
  e.fy.assign(n, 0.0L);
  e.fz.assign(n, 0.0L);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      long double dx = s.x[i] - static_cast<long double>(s.x[j]);
      long double dy = s.y[i] - static_cast<long double>(s.y[j]);
      long double dz = s.z[i] - static_cast<long double>(s.z[j]);
      long double r = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (r == 0.0L) continue;
      long double w = s.charge[i] * static_cast<long double>(s.charge[j]) / (r * r * r);
      e.fx[i] += w * dx;
      e.fy[i] += w * dy;
      e.fz[i] += w * dz;
      if (j > i) e.energy += s.charge[i] * static_cast<long double>(s.charge[j]) / r;
      e.scale = std::max(e.scale, std::fabs(w) * r);
    }
  }
  return e;
}

class PairForcesIn : public ::testing::TestWithParam<Lanes> {};

TEST_P(PairForcesIn, MatchAPlainSumOverEveryPair) {
  const Lanes lanes = GetParam();
  for (unsigned threads : {1u, 2u, 3u}) {
    forecast::Team team(threads);
    // Below 256 particles one slice on the calling thread; 300 and 301 go through the team.
    for (std::size_t n : {1u, 2u, 3u, 5u, 8u, 9u, 17u, 23u, 300u, 301u}) {
      forecast::State s = cloud(n);
      forecast::PairForces forces(n, team, lanes);
      if (forces.lanes() != lanes) GTEST_SKIP() << snapshot::lanes_name(lanes) << " is not on this processor";
      EXPECT_EQ(forces.pairs(), n * (n - 1) / 2);
      std::vector<double> fx, fy, fz;
      Expected e = direct(s);
      double energy = forces.evaluate(s, fx, fy, fz, true);
      // Sums of n terms of size up to `scale`, each good to a few roundings.
      const double tolerance = 4e-16 * static_cast<double>(n) * static_cast<double>(e.scale);
      for (std::size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(fx[k], static_cast<double>(e.fx[k]), tolerance) << n << " particles, particle " << k;
        EXPECT_NEAR(fy[k], static_cast<double>(e.fy[k]), tolerance) << n << " particles, particle " << k;
        EXPECT_NEAR(fz[k], static_cast<double>(e.fz[k]), tolerance) << n << " particles, particle " << k;
      }
      EXPECT_NEAR(energy, static_cast<double>(e.energy), 1e-14 * static_cast<double>(n * n)) << n;
      EXPECT_EQ(forces.evaluate(s, fx, fy, fz, false), 0.0);
    }
  }
}

TEST_P(PairForcesIn, DoNotDependOnTheNumberOfThreads) {
  forecast::State s = cloud(1003);
  std::vector<double> one[3], many[3];
  forecast::Team alone(1), team(4);
  forecast::PairForces a(s.size(), alone, GetParam()), b(s.size(), team, GetParam());
  double ea = a.evaluate(s, one[0], one[1], one[2], true);
  double eb = b.evaluate(s, many[0], many[1], many[2], true);
  EXPECT_EQ(ea, eb);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(one[c], many[c]);
}

INSTANTIATE_TEST_SUITE_P(Lanes, PairForcesIn,
                         ::testing::Values(Lanes::plain, Lanes::sse2, Lanes::avx2, Lanes::avx512),
                         [](const ::testing::TestParamInfo<Lanes>& param) {
                           std::string name = snapshot::lanes_name(param.param);
                           return name == "AVX-512" ? std::string("AVX512") : name;
                         });

}  // namespace
