// The linear modes of one circle: growth rates in the plane against the published anchors
// (rates in units of sqrt(q^2 / (m a^3)), a fixed nucleus), the out-of-plane frequencies
// against their closed form, and, with the nucleus recoiling, every block against the
// eigenvalues of the whole linearised system, set up here particle by particle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "forecast/ring_modes.hpp"
#include "support/files.hpp"

// LAPACK's complex numbers as the standard library's.
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <lapacke.h>

// The whole system's matrices, and their eigenvalues by LAPACK's general real solver (dgeev),
// not by the program's blocks.
namespace ring_modes_test {

// A square real matrix of d rows, zero where not set, stored column by column.
struct Square {
  explicit Square(std::size_t rows) : d(rows), at(rows * rows, 0.0) {}
  double& operator()(std::size_t i, std::size_t j) { return at[i + j * d]; }
  std::size_t d;
  std::vector<double> at;
};

// The real parts (`re`) and imaginary parts (`im`) of the eigenvalues.
struct Eigenvalues {
  std::vector<double> re, im;
};

Eigenvalues eigenvalues(Square m) {
  const auto n = static_cast<lapack_int>(m.d);
  Eigenvalues e{std::vector<double>(m.d), std::vector<double>(m.d)};
  const lapack_int info =
      LAPACKE_dgeev(LAPACK_COL_MAJOR, 'N', 'N', n, m.at.data(), n, e.re.data(), e.im.data(), nullptr, 1, nullptr, 1);
  EXPECT_EQ(info, 0) << "dgeev of " << m.d << " rows";
  return e;
}

}  // namespace ring_modes_test

namespace {

using std::numbers::pi;

forecast::Ring ring(std::size_t n, double z, double centralMass = 0.0) {
  return {.charges = n, .charge = -1.0, .mass = 1.0, .centralCharge = z, .centralMass = centralMass, .radius = 1.0};
}

forecast::RingModes modes_of(const forecast::Ring& r) {
  forecast::ModesOrWhy m = forecast::ring_modes(r);
  EXPECT_TRUE(m.modes) << static_cast<int>(m.why);
  return *m.modes;
}

// s_n = (1/4) sum_{k=1}^{n-1} csc(pi k / n): the outward push of the other charges, so that
// Omega^2 = Z - s_n (Bohr's ring condition).
double push(std::size_t n) {
  double s = 0.0;
  for (std::size_t k = 1; k < n; ++k) s += 0.25 / std::sin(pi * static_cast<double>(k) / static_cast<double>(n));
  return s;
}

// p_{n,k} = (1/4) sum_{s=1}^{n-1} sin^2(pi k s / n) / sin^3(pi s / n)
double p(std::size_t n, std::size_t k) {
  double sum = 0.0;
  for (std::size_t s = 1; s < n; ++s) {
    double a = std::sin(pi * static_cast<double>(k * s) / static_cast<double>(n));
    double b = std::sin(pi * static_cast<double>(s) / static_cast<double>(n));
    sum += 0.25 * a * a / (b * b * b);
  }
  return sum;
}

struct Anchor {
  std::size_t n;
  double z;
  double growth;
  double tolerance;
};

TEST(RingModes, InPlaneGrowthMatchesTheAnchors) {
  const Anchor anchors[] = {
      {2, 2.0, 0.8150, 5e-5},
      {3, 3.0, 1.2670, 5e-5},
      {7, 7.0, 3.489, 5e-4},
      {2, 1e6, std::sqrt(3.0) / 2.0, 1e-5},  // n = 2 for large Z
  };
  for (const Anchor& a : anchors) {
    forecast::RingModes m = modes_of(ring(a.n, a.z));
    EXPECT_NEAR(m.growth() / m.rateUnit, a.growth, a.tolerance) << "n = " << a.n << ", Z = " << a.z;
    EXPECT_NEAR(m.omega * m.omega, a.z - push(a.n), 1e-12 * a.z) << "Bohr's ring condition, n = " << a.n;
    EXPECT_EQ(m.waves.size(), a.n / 2 + 1);
  }
}

TEST(RingModes, EveryRingOfTwoOrMoreGrowsInThePlane) {
  for (std::size_t n : {2u, 3u, 4u, 6u, 10u, 30u, 100u}) {
    forecast::RingModes m = modes_of(ring(n, static_cast<double>(n)));
    EXPECT_GT(m.growth(), 0.1 * m.rateUnit) << n;
    EXPECT_NEAR(m.efolds_per_orbit(), m.growth() * 2.0 * pi / m.omega, 1e-12 * m.efolds_per_orbit());
    EXPECT_NEAR(m.orbits_to_grow(1e-16, 1e-3), std::log(1e13) / m.efolds_per_orbit(), 1e-12);
  }
}

TEST(RingModes, OutOfPlaneFrequenciesFollowTheirClosedForm) {
  for (std::size_t n : {2u, 3u, 5u, 7u, 8u, 12u}) {
    const double z = static_cast<double>(n);
    forecast::RingModes m = modes_of(ring(n, z));
    for (const forecast::Wave& w : m.waves) {
      EXPECT_NEAR(w.outOfPlane / (m.rateUnit * m.rateUnit), z - p(n, w.k), 1e-12 * z) << "n = " << n << ", k = " << w.k;
    }
    // p_{n,1} = s_n: the tilted circle turns at Omega exactly.
    if (n > 2) {
      EXPECT_NEAR(m.waves[1].outOfPlane, m.omega * m.omega, 1e-12 * z) << n;
    }
  }
}

TEST(RingModes, SevenAboutSevenIsStableOutOfThePlaneEightAboutEightIsNot) {
  forecast::RingModes seven = modes_of(ring(7, 7.0)), eight = modes_of(ring(8, 8.0));
  EXPECT_TRUE(seven.stable_out_of_plane());
  EXPECT_FALSE(eight.stable_out_of_plane());
  EXPECT_NEAR(7.0 - seven.waves[seven.softest].outOfPlane, 6.345, 5e-4);  // p_7
  EXPECT_NEAR(8.0 - eight.waves[eight.softest].outOfPlane, 9.556, 5e-4);  // p_8
}

TEST(RingModes, NoModesWithoutARing) {
  EXPECT_FALSE(forecast::ring_modes(ring(1, 1.0)).modes);
  EXPECT_FALSE(forecast::ring_modes(ring(6, 1.0)).modes);  // 1 - s_6 < 0: not bound
  EXPECT_FALSE(forecast::ring_modes(ring(forecast::kModesLimit + 1, 1e5)).modes);
  // Rates beyond the range of doubles: a circle so small that they overflow, so large that
  // they vanish.
  for (double radius : {1e-110, 1e110}) {
    forecast::Ring r = ring(6, 6.0, 3600.0);
    r.radius = radius;
    forecast::ModesOrWhy m = forecast::ring_modes(r);
    EXPECT_FALSE(m.modes) << "radius " << radius;
    EXPECT_EQ(m.why, forecast::NoModes::beyondRange);
  }
}

// The whole system linearised about the turning circle, in the turning frame: positions and
// velocities of the n charges and the nucleus, 6 (n + 1) unknowns.
struct Whole {
  double growth = 0.0;        // largest real part
  double softestHeight = 0.0;  // smallest omega^2 of the heights, the whole system's rise left out
};

Whole whole_system(std::size_t n, double z, double m, double M) {
  using ring_modes_test::Square;
  const std::size_t N = n + 1;
  std::vector<std::array<double, 3>> at(N, {0.0, 0.0, 0.0});
  std::vector<double> q(N, -1.0), mass(N, m);
  q[n] = z;
  mass[n] = M;
  for (std::size_t j = 0; j < n; ++j) {
    double phi = 2.0 * pi * static_cast<double>(j) / static_cast<double>(n);
    at[j] = {std::cos(phi), std::sin(phi), 0.0};
  }
  const double omega = std::sqrt((z - push(n)) / m);
  Square K(3 * N);  // force per unit displacement, over mass
  for (std::size_t a = 0; a < N; ++a) {
    for (std::size_t b = 0; b < N; ++b) {
      if (a == b) continue;
      std::array<double, 3> d{};
      for (std::size_t i = 0; i < 3; ++i) d[i] = at[a][i] - at[b][i];
      double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
          // (I - 3 d d^T / r^2) / r^3, times q_a q_b / m_a
          double T = ((i == j ? 1.0 : 0.0) - 3.0 * d[i] * d[j] / (r * r)) / (r * r * r) * (q[a] * q[b] / mass[a]);
          K(3 * a + i, 3 * a + j) += T;
          K(3 * a + i, 3 * b + j) -= T;
        }
      }
    }
  }
  Square A(6 * N);
  for (std::size_t i = 0; i < 3 * N; ++i) {
    A(i, 3 * N + i) = 1.0;
    for (std::size_t j = 0; j < 3 * N; ++j) A(3 * N + i, j) = K(i, j);
  }
  for (std::size_t a = 0; a < N; ++a) {
    std::size_t x = 3 * N + 3 * a;
    A(x, 3 * a) += omega * omega;        // centrifugal
    A(x + 1, 3 * a + 1) += omega * omega;
    A(x, 3 * N + 3 * a + 1) += 2.0 * omega;  // Coriolis
    A(x + 1, 3 * N + 3 * a) -= 2.0 * omega;
  }
  Whole w;
  for (double re : ring_modes_test::eigenvalues(A).re) w.growth = std::max(w.growth, re);
  Square H(N);
  for (std::size_t a = 0; a < N; ++a) {
    for (std::size_t b = 0; b < N; ++b) H(a, b) = K(3 * a + 2, 3 * b + 2);
  }
  std::vector<double> omega2;
  for (double re : ring_modes_test::eigenvalues(H).re) omega2.push_back(-re);
  std::sort(omega2.begin(), omega2.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  omega2.erase(omega2.begin());  // the whole system rising: omega^2 = 0
  w.softestHeight = *std::min_element(omega2.begin(), omega2.end());
  return w;
}

struct Recoil {
  std::size_t n;
  double z;
  double massRatio;  // charge mass over nucleus mass
};

TEST(RingModes, WithTheNucleusRecoilingTheBlocksAgreeWithTheWholeSystem) {
  const Recoil cases[] = {{2, 2.0, 0.05}, {3, 3.0, 0.02}, {4, 5.0, 0.2}, {5, 5.0, 0.1}, {8, 8.0, 0.01}, {9, 12.0, 0.3}};
  for (const Recoil& c : cases) {
    forecast::RingModes m = modes_of(ring(c.n, c.z, 1.0 / c.massRatio));
    Whole w = whole_system(c.n, c.z, 1.0, 1.0 / c.massRatio);
    EXPECT_NEAR(m.growth(), w.growth, 1e-9 * w.growth) << "n = " << c.n;
    EXPECT_NEAR(m.waves[m.softest].outOfPlane, w.softestHeight, 1e-9 * c.z) << "n = " << c.n;
    // The circle rising against the nucleus: omega^2 = Z (1 + n m / M), a closed form.
    EXPECT_NEAR(m.waves[0].outOfPlane, c.z * (1.0 + static_cast<double>(c.n) * c.massRatio), 1e-12 * c.z);
  }
}

TEST(RingModes, ARecoilingNucleusChangesTheGrowthOnlyByItsMassRatio) {
  // The snapshot's own masses: a nucleus some 3,600 times heavier than each of its 6 charges.
  forecast::RingModes fixed = modes_of(ring(6, 6.0)), recoiling = modes_of(ring(6, 6.0, 3600.0));
  EXPECT_NEAR(recoiling.growth() / fixed.growth(), 1.0, 6.0 / 3600.0);
}

}  // namespace
