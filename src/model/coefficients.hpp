#pragma once
// The balance of every circle: the coefficient matrix A1, and from it the period W and the
// angular velocity om of each circle, or the first circle that the centre cannot hold.
#include <cstdint>
#include <optional>

#include "model/coefficient_lanes.hpp"
#include "model/state.hpp"

namespace model {

// A circle whose net pull nZ - As toward the centre is zero or negative (for a circle of
// charges of their own: whose holding pull, holding_pull in coefficient_rows.hpp, is).
struct UnboundCircle {
  std::int64_t J = 0;
  double netPull = 0.0;  // qZ - As: real(nZ) - As for ringinit
};

// How the coefficient sums are formed. Every way gives the same bits: the reference loop forms
// every term one after the other; the fast way reuses cosines, takes several circles side by
// side (`lanes`) and several rows at once on `threads` threads (0: one for a small model, as
// many as the machine has otherwise).
struct Evaluation {
  bool reference = false;
  int threads = 0;
  Lanes lanes = Lanes::Auto;
};

// The balance of circle J from the sum As of its row A1(J, 1 .. nC): the check that the
// pull holding it is positive (else the circle, which is then returned), then W(J) and om(J).
std::optional<UnboundCircle> balance_circle(ModelState& s, std::int64_t J, double As);

// The threads the fast sums of a model of these counts run on: never more than there are
// circles, and none for the reference loop.
int row_threads(const Parameters& par, const Evaluation& evaluation);

// For J = 1 .. nC in order: row J of A1, its sum As, the check that the net pull is positive,
// then W(J) and om(J). Stops at the first circle that fails the check and returns it; rows
// 1 .. J of A1 and W, om of the circles before it are set then. Needs the constants, the
// phases of every charge and the radii; writes nothing. An arithmetic fault traps where the
// reference loop meets it, whichever way the sums are formed.
std::optional<UnboundCircle> coefficients_and_periods(ModelState& s, const Evaluation& evaluation = {});

}  // namespace model
