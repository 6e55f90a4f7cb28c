#pragma once
// The circles' pull on each other as they turn, and the swing it gives each circle's radius: the
// cheap estimate of the persistence designer, at t = 0, before any integration.
//
// The balance of a circle is the pull on its first charge at the start. Circles turn at
// different rates, so the relative phase theta of circles I and J sweeps at the difference of
// their angular velocities, and the push of circle I on the first charge of J, a function
// P(theta) of period 2 pi / nI, runs through all its values:
//
//   P(theta) = P0 + sum_m c_m cos(m nI theta),  theta(t) = theta0 + (omega_I - omega_J) t.
//
// Relative to the net pull N of circle J the radius u = (r - R) / R then obeys, to first order,
// u'' + omega^2 u = omega^2 g(t) with g = (P(theta(t)) - P(theta0)) / N (a nearly Keplerian
// orbit, whose radial frequency is its angular velocity omega), starting from rest. Each
// harmonic, of frequency W = m nI |omega_I - omega_J| and phase psi = m nI theta0, gives
//
//   u = A [cos(W t + psi) - cos psi cos(omega t) + (W / omega) sin psi sin(omega t)]
//       - c cos psi (1 - cos(omega t)),          A = c omega^2 / (omega^2 - W^2),
//
// a swing that turns (the first part, |A| (2 + (W / omega) |sin psi|) at most) and a shift
// c cos psi of the radius the circle swings about, twice over: the balance at t = 0 took the
// push at theta0 where the run sees its mean. The shifts of all circles I add with their signs;
// starting circle J where the harmonics pass their mean (psi near pi / 2: neighbouring circles of
// n charges a quarter of their spacing, pi / (2 n), apart) leaves little of them. Over a time T
// no swing grows beyond what omega T allows: the shift by at most (omega T)^2 / 2 of its size,
// the turning part's growth in sin(omega t) by at most omega T; near a resonance (W close to
// omega) the factor 1 / (omega^2 - W^2) is held to 20 / omega^2.
//
// The pushes are the model's own coefficients (lane_arithmetic.hpp), the net pulls and angular
// velocities those of its balance averaged over the relative phases (ring_average.hpp).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/state.hpp"

namespace design {

class Forcing {
 public:
  // The harmonics of every pair of circles of `s` at its radii, balanced by the averaged
  // balance (its A1, W and om set: model::averaged_coefficients_and_periods).
  explicit Forcing(const model::ModelState& s);

  std::size_t circles() const { return counts_.size(); }

  // The swing of each circle (relative to its radius) over the time T [tU] from start phases
  // `phases` (rad, the first charge of each circle).
  std::vector<double> swings(const std::vector<double>& phases, double T) const;

  // The start phases from `phases` that keep the largest swing over the time T smallest: each
  // circle from the second out in turn tried at `steps` phases over the spacing of its charges
  // (the first stays where it is), the best kept, three times over.
  std::vector<double> quietest_phases(std::vector<double> phases, double T, int steps = 64) const;

 private:
  struct Harmonic {
    double c = 0.0;      // relative to the net pull of the circle pushed
    double order = 0.0;  // m nI: psi = order theta0
    double omega = 0.0;  // W
  };
  // The part of circle J's swing that pair (J, I) gives: the turning part and the shift.
  struct Part {
    double turning = 0.0, shift = 0.0;
  };
  Part part(std::size_t J, std::size_t I, double theta0, double T) const;
  double swing(double turning, double shift, std::size_t J, double T) const;

  std::vector<std::int32_t> counts_;
  std::vector<double> omega_;                 // om(J) of the averaged balance [1/tU]
  std::vector<std::vector<Harmonic>> pairs_;  // pairs_[J * n + I]: circle I on circle J
};

}  // namespace design
