#pragma once
// The linear modes of one circle of n equal charges about a central body.
//
// Seen from the frame that turns with it, the circle is at rest: a steady state, whose small
// displacements obey linear equations. The circle is unchanged by turning it through 2 pi / n,
// so the displacements fall apart into waves e^(i k phi_j) along it (charge j at angle phi_j),
// one small block of equations per wave number k = 0 .. n/2 (k and n - k are mirror images):
//
//   in the plane, the radial and the along-the-circle displacement of the wave, with the
//   Coriolis and centrifugal terms of the turning frame: an eigenproblem of 4 unknowns;
//   out of the plane, the height of the wave: one frequency, omega_k^2;
//
// The central body moves too (it recoils): its displacement in the plane joins the block of
// k = 1 (the only wave that pulls it sideways), its height the block of k = 0.
//
// Each block's coefficients are sums over the other charges of the pair force's linear change,
// q_a q_b (I - 3 d d^T / |d|^2) / |d|^3 applied to the change of their separation d: O(n) per
// block. For a fixed body the out-of-plane blocks have the closed form
// omega_k^2 = (Z - p_{n,k}) q^2 / (m a^3), p_{n,k} = (1/4) sum_{s=1}^{n-1} sin^2(pi k s / n) / sin^3(pi s / n),
// and the circle's angular velocity Bohr's ring condition Omega^2 = (Z - s_n) q^2 / (m a^3),
// s_n = (1/4) sum_{k=1}^{n-1} csc(pi k / n); here both come out of the same sums.
//
// A ring of n >= 2 point charges is unstable in the plane: some wave grows as e^(growth t).
#include <cstddef>
#include <optional>
#include <vector>

namespace forecast {

struct Ring {
  std::size_t charges = 0;    // n, at least 2
  double charge = -1.0;       // of each charge
  double mass = 0.0;          // of each charge
  double centralCharge = 0.0;
  double centralMass = 0.0;   // 0: the body does not move
  double radius = 0.0;
};

struct Wave {
  std::size_t k = 0;
  double growth = 0.0;      // largest growth rate of the in-plane block [1/tU], 0 when none grows
  double outOfPlane = 0.0;  // omega_k^2 of the out-of-plane block [1/tU^2]; below 0: it grows
};

struct RingModes {
  double omega = 0.0;   // angular velocity of the steady state [1/tU]
  double period = 0.0;  // 2 pi / omega [tU]
  double rateUnit = 0.0;  // sqrt(q^2 / (m a^3)) [1/tU], the unit rates are often quoted in
  std::vector<Wave> waves;  // k = 0 .. n/2
  std::size_t fastest = 0;  // index into waves of the largest growth
  std::size_t softest = 0;  // index into waves of the smallest omega_k^2
  double growth() const { return waves[fastest].growth; }
  double efolds_per_orbit() const { return growth() * period; }
  bool stable_out_of_plane() const { return waves[softest].outOfPlane > 0.0; }
  // Orbits for a displacement of `from` (of the radius) to grow to `to` at the largest rate.
  double orbits_to_grow(double from, double to) const;
};

// Beyond this many charges the blocks are not worked out (their cost grows as n^2).
inline constexpr std::size_t kModesLimit = 5000;

// Why a circle has no linear modes.
enum class NoModes {
  none,              // it has them
  twoBody,           // a single charge and the body: a two-body orbit
  tooManyCharges,    // more than kModesLimit
  massless,          // no mass, no charge or no radius
  notBound,          // the other charges push harder than the body pulls
  beyondRange,       // its rates are beyond the range of double precision
  eigenproblem,      // LAPACK could not solve the in-plane block of wave `k` (zgeev's `info`)
  notOneCircle,      // the snapshot is not one circle of charges
  unequalCharges,    // the charges of the circle differ in mass or charge
};

// The modes, or why there are none.
struct ModesOrWhy {
  std::optional<RingModes> modes;
  NoModes why = NoModes::none;
  std::size_t k = 0;  // NoModes::eigenproblem: the wave, and LAPACK's info
  int info = 0;
};
ModesOrWhy ring_modes(const Ring& ring);

}  // namespace forecast
