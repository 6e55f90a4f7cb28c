#pragma once
// The balance of every circle: the coefficient matrix A1, and from it the period W and the
// angular velocity om of each circle, or the first circle that the centre cannot hold.
#include <cstdint>
#include <optional>

#include "model/state.hpp"

namespace recio {
class Io;
}

namespace model {

// A circle whose net pull nZ - As toward the centre is zero or negative.
struct UnboundCircle {
  std::int64_t J = 0;
  double netPull = 0.0;  // real(nZ) - As
};

// How the coefficient sums are formed. Both ways give the same bits: the reference loop forms
// every term one after the other; the fast way reuses cosines, runs several circles side by
// side and several rows at once on `threads` threads (0: as many as the machine has).
struct Evaluation {
  bool reference = false;
  int threads = 0;
};

// For J = 1 .. nC in order: row J of A1, its sum As, the check that the net pull is
// positive, then W(J) and om(J). Stops at the first circle that fails the check and returns
// it; rows 1 .. J of A1 and W, om of the circles before it are set then.
std::optional<UnboundCircle> coefficients(ModelState& s, const Evaluation& evaluation = {});

// The *02 report of an unbound circle on the console and as the only content of the report
// file (unit 3). Throws recio::RunError.
void report_unbound_circle(recio::Io& io, const ModelState& s, const UnboundCircle& c);

// The whole stage: the coefficients, and the report when a circle is unbound. Returns false
// when the run ends there.
bool coefficients_and_periods(recio::Io& io, ModelState& s, const Evaluation& evaluation = {});

}  // namespace model
