#include "forecast/ring_modes.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

// LAPACK's complex numbers as the standard library's.
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <lapacke.h>

namespace forecast {

namespace {

using C = std::complex<double>;
constexpr double kPi = 3.141592653589793;

// Growth rates below this fraction of the rate unit are taken as none: a mode that does not
// grow (the circle turned as a whole, the body moved as a whole) has a repeated eigenvalue on
// the imaginary axis, which rounding splits by about the square root of the rounding.
constexpr double kNoGrowth = 1e-6;

// A square complex matrix of d rows, zero where not set, stored column by column as LAPACK
// takes it.
class Matrix {
 public:
  explicit Matrix(std::size_t d) : d_(d), at_(d * d, C(0.0)) {}
  std::size_t rows() const { return d_; }
  C& operator()(std::size_t i, std::size_t j) { return at_[i + j * d_]; }
  C operator()(std::size_t i, std::size_t j) const { return at_[i + j * d_]; }
  C* data() { return at_.data(); }

 private:
  std::size_t d_;
  std::vector<C> at_;
};

// The circle with charge 0 at (a, 0, 0), charge l at angle phi_l = 2 pi l / n, the body at the
// origin; everything the blocks are summed from.
struct Geometry {
  Ring ring;
  std::vector<double> cosines, sines;  // of 2 pi l / n, l = 0 .. n - 1
  // The linear change of the pair force between charge 0 and charge l, per unit change of
  // their separation: (I - 3 d d^T / |d|^2) / |d|^3, d = r_0 - r_l (in the plane, and along z).
  std::vector<double> txx, txy, tyy, tzz;

  explicit Geometry(const Ring& r) : ring(r) {
    const std::size_t n = r.charges;
    cosines.resize(n);
    sines.resize(n);
    txx.assign(n, 0.0);
    txy.assign(n, 0.0);
    tyy.assign(n, 0.0);
    tzz.assign(n, 0.0);
    for (std::size_t l = 0; l < n; ++l) {
      double phi = 2.0 * kPi * static_cast<double>(l) / static_cast<double>(n);
      cosines[l] = std::cos(phi);
      sines[l] = std::sin(phi);
      if (l == 0) continue;
      // d = 2 a sin(pi l / n) (sin(pi l / n), -cos(pi l / n)), without the cancellation of 1 - cos.
      double half = kPi * static_cast<double>(l) / static_cast<double>(n);
      double ux = std::sin(half), uy = -std::cos(half);
      double length = 2.0 * r.radius * ux;
      double cube = length * length * length;
      txx[l] = (1.0 - 3.0 * ux * ux) / cube;
      txy[l] = -3.0 * ux * uy / cube;
      tyy[l] = (1.0 - 3.0 * uy * uy) / cube;
      tzz[l] = 1.0 / cube;
    }
  }
  // e^(i k phi_l)
  C wave(std::size_t k, std::size_t l) const {
    std::size_t at = (k * l) % ring.charges;
    return {cosines[at], sines[at]};
  }
  double n() const { return static_cast<double>(ring.charges); }
  double a3() const { return ring.radius * ring.radius * ring.radius; }
};

// The forces of the other charges on charge 0 when every charge l is displaced by
// e^(i k phi_l) times (u, w, h) in its own radial, along-the-circle and height directions:
// `plane` times (u, w) in the plane, `height` times h along z.
struct ChargeSums {
  C plane[2][2] = {};
  C height = 0.0;
};

ChargeSums charge_sums(const Geometry& g, std::size_t k) {
  ChargeSums s;
  for (std::size_t l = 1; l < g.ring.charges; ++l) {
    const C e = g.wave(k, l);
    const double c = g.cosines[l], sn = g.sines[l];
    // I - e R(phi_l): what the separation changes by, per unit (u, w) at both ends.
    const C m[2][2] = {{1.0 - e * c, e * sn}, {-e * sn, 1.0 - e * c}};
    const double t[2][2] = {{g.txx[l], g.txy[l]}, {g.txy[l], g.tyy[l]}};
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j) s.plane[i][j] += t[i][0] * m[0][j] + t[i][1] * m[1][j];
    }
    s.height += g.tzz[l] * (1.0 - e);
  }
  const double qq = g.ring.charge * g.ring.charge;
  for (auto& row : s.plane) {
    for (C& v : row) v *= qq;
  }
  s.height *= qq;
  return s;
}

// The largest real part of the eigenvalues of q'' = A q + B q', written as the first-order
// system (q, q')' = [[0, I], [A, B]] (q, q'). `info` is LAPACK's word on the eigenvalues: 0
// found, above 0 they did not converge, below 0 the matrix was refused (it holds a NaN).
struct Growth {
  double growth = 0.0;
  lapack_int info = 0;
};

Growth largest_growth(const Matrix& A, const Matrix& B) {
  const std::size_t d = A.rows();
  Matrix M(2 * d);
  for (std::size_t i = 0; i < d; ++i) {
    M(i, d + i) = 1.0;
    for (std::size_t j = 0; j < d; ++j) {
      M(d + i, j) = A(i, j);
      M(d + i, d + j) = B(i, j);
    }
  }
  const auto n = static_cast<lapack_int>(M.rows());
  std::vector<C> eigenvalues(M.rows());
  Growth g;
  // Eigenvalues only: no left or right eigenvectors.
  g.info = LAPACKE_zgeev(LAPACK_COL_MAJOR, 'N', 'N', n, M.data(), n, eigenvalues.data(), nullptr, 1, nullptr, 1);
  for (const C& e : eigenvalues) g.growth = std::max(g.growth, e.real());
  return g;
}

// The in-plane block of wave k: the charges' (u, w), and where the body moves with them, its
// displacement in the plane (k = 1 only): for n >= 3 along (1, i) (the wave e^(i phi) pulls
// the body round with it), for n = 2 along both axes.
Growth in_plane_growth(const Geometry& g, const ChargeSums& s, std::size_t k, double omega) {
  const Ring& r = g.ring;
  const double qZ = r.charge * r.centralCharge / g.a3();
  const bool recoil = r.centralMass > 0.0 && k == 1;
  const std::size_t body = recoil ? (r.charges == 2 ? 2 : 1) : 0;
  const std::size_t d = 2 + body;
  Matrix A(d), B(d);
  // Charge 0: the other charges, the body (its pull changes by qZ diag(-2, 1) per unit
  // change of the separation), and the turning frame.
  const double body0[2] = {-2.0 * qZ, qZ};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) A(i, j) = s.plane[i][j] / r.mass;
    A(i, i) += body0[i] / r.mass + omega * omega;
  }
  B(0, 1) = 2.0 * omega;
  B(1, 0) = -2.0 * omega;
  if (recoil) {
    // The body displaced by b: on charge 0, -qZ diag(-2, 1) b; on the body, the charges' pulls
    // qZ sum_j (I - 3 e_j e_j^T) (b - xi_j), with xi_j = e^(i phi_j) R(phi_j) (u, w), so that
    // (I - 3 e_j e_j^T) R(phi_j) = R(phi_j) diag(-2, 1).
    C spread[2][2] = {}, pull[2][2] = {};
    for (std::size_t j = 0; j < r.charges; ++j) {
      const double c = g.cosines[j], sn = g.sines[j];
      const double t[2][2] = {{1.0 - 3.0 * c * c, -3.0 * c * sn}, {-3.0 * c * sn, 1.0 - 3.0 * sn * sn}};
      const C e = g.wave(k, j);
      const C rd[2][2] = {{-2.0 * c * e, -sn * e}, {-2.0 * sn * e, c * e}};
      for (int i = 0; i < 2; ++i) {
        for (int m = 0; m < 2; ++m) {
          spread[i][m] += t[i][m];
          pull[i][m] += rd[i][m];
        }
      }
    }
    const double M = r.centralMass;
    if (body == 1) {
      // b = p (1, i): the x components of the body's equation, with the frame's terms for
      // (x, y) = (p, i p).
      A(0, 2) = -body0[0] / r.mass;
      A(1, 2) = -body0[1] * C(0.0, 1.0) / r.mass;
      A(2, 2) = qZ * (spread[0][0] + spread[0][1] * C(0.0, 1.0)) / M + omega * omega;
      A(2, 0) = -qZ * pull[0][0] / M;
      A(2, 1) = -qZ * pull[0][1] / M;
      B(2, 2) = C(0.0, 2.0 * omega);
    } else {
      for (int i = 0; i < 2; ++i) {
        A(i, 2 + i) = -body0[i] / r.mass;
        for (int m = 0; m < 2; ++m) {
          A(2 + i, 2 + m) = qZ * spread[i][m] / M;
          A(2 + i, m) = -qZ * pull[i][m] / M;
        }
        A(2 + i, 2 + i) += omega * omega;
      }
      B(2, 3) = 2.0 * omega;
      B(3, 2) = -2.0 * omega;
    }
  }
  return largest_growth(A, B);
}

// omega_k^2 of the out-of-plane block: the charges' height, and for k = 0 the body's, which
// the charges, all rising together, pull after them. Of that block's two modes one is the
// whole system moving along z (omega^2 = 0); the other is the one that counts.
double out_of_plane(const Geometry& g, const ChargeSums& s, std::size_t k) {
  const Ring& r = g.ring;
  const double qZ = r.charge * r.centralCharge / g.a3();
  const double own = (s.height.real() + qZ) / r.mass;
  if (!(r.centralMass > 0.0) || k != 0) return -own;
  // z'' = own z - (qZ / m) b,  b'' = (n qZ / M) (b - z)
  const double bodyOwn = g.n() * qZ / r.centralMass;
  return -(own + bodyOwn);
}

}  // namespace

double RingModes::orbits_to_grow(double from, double to) const {
  double efolds = efolds_per_orbit();
  return efolds > 0.0 ? std::log(to / from) / efolds : std::numeric_limits<double>::infinity();
}

ModesOrWhy ring_modes(const Ring& ring) {
  if (ring.charges < 2) return {std::nullopt, NoModes::twoBody};
  if (ring.charges > kModesLimit) {
    return {std::nullopt, NoModes::tooManyCharges};
  }
  if (!(ring.mass > 0.0 && ring.radius > 0.0 && ring.charge != 0.0)) {
    return {std::nullopt, NoModes::massless};
  }
  Geometry g(ring);
  // The steady state: the pull on charge 0 toward the centre holds it on the circle.
  double pull = 0.0;
  for (std::size_t l = 1; l < ring.charges; ++l) {
    double half = kPi * static_cast<double>(l) / static_cast<double>(ring.charges);
    pull += 1.0 / (4.0 * std::sin(half));
  }
  pull = -(ring.charge * ring.charge * pull + ring.charge * ring.centralCharge) / (ring.radius * ring.radius);
  if (!(pull > 0.0)) return {std::nullopt, NoModes::notBound};

  RingModes modes;
  modes.omega = std::sqrt(pull / (ring.mass * ring.radius));
  modes.period = 2.0 * kPi / modes.omega;
  modes.rateUnit = std::sqrt(ring.charge * ring.charge / (ring.mass * g.a3()));
  const auto usable = [](double rate) { return std::isfinite(rate) && rate > 0.0; };
  if (!usable(modes.omega) || !usable(modes.rateUnit) || !usable(modes.period)) {
    return {std::nullopt, NoModes::beyondRange};
  }
  for (std::size_t k = 0; k <= ring.charges / 2; ++k) {
    Wave w;
    w.k = k;
    const ChargeSums sums = charge_sums(g, k);
    const Growth growth = in_plane_growth(g, sums, k, modes.omega);
    if (growth.info != 0) {
      return {std::nullopt, NoModes::eigenproblem, k, growth.info};
    }
    w.growth = growth.growth;
    if (w.growth < kNoGrowth * modes.rateUnit) w.growth = 0.0;
    w.outOfPlane = out_of_plane(g, sums, k);
    modes.waves.push_back(w);
    if (w.growth > modes.waves[modes.fastest].growth) modes.fastest = modes.waves.size() - 1;
    if (w.outOfPlane < modes.waves[modes.softest].outOfPlane) modes.softest = modes.waves.size() - 1;
  }
  return {modes, NoModes::none};
}

}  // namespace forecast
