#pragma once
// The balance of every circle with the push of the other circles averaged over their phase
// relative to it. Circles that turn at different rates do not keep the relative phase they
// start with: over the run the first charge of circle J meets every relative phase of circle
// I alike, and the push it feels on average is that of the charge of circle I spread evenly
// round its circle. Its own charges turn with it and keep their places: their push is the
// circle's own coefficient as the instantaneous balance forms it.
#include <cstdint>
#include <optional>

#include "model/coefficients.hpp"
#include "model/state.hpp"

namespace model {

// The mean over the angle t of the radial push (1 - x cos t) / (1 + x^2 - 2 x cos t)^1.5 of a
// unit charge at radius x (in units of the radius pushed) on a unit charge at radius 1, in
// units of the pull of a unit charge at the centre: (K(k) / (1 + x) + E(k) / (1 - x)) / pi,
// with the complete elliptic integrals of the modulus k = 2 sqrt(x) / (1 + x). Infinite at
// x = 1.
double ring_push(double x);

// A1(J,I) for I not J as nQC(I) ring_push(R(I) / R(J)) times the relative charge of circle I,
// A1(J,J) the circle's own; then each circle's balance in order as coefficients_and_periods
// takes it, stopping at the first that is not bound.
std::optional<UnboundCircle> averaged_coefficients_and_periods(ModelState& s);

}  // namespace model
