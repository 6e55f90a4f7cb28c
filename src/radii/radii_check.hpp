#pragma once
// Radii weighed by the model's own coefficient code, as ringinit weighs them: the net pull
// qZ - As (nZ - As for ringinit) of every circle, with every circle present.
#include <vector>

#include "model/ring_model.hpp"
#include "model/state.hpp"

namespace radii {

struct RadiiBalance {
  // qZ - As of circles 1 .. n, as far as the model went: up to the first circle that is not
  // bound, which is then the last entry (its value zero or negative).
  std::vector<double> margin;
  bool bound = false;  // every circle has a positive net pull
};

class RadiiCheck {
 public:
  // The circles of `m` at its start phases, balanced on the pull on the first charge of each
  // as ringinit balances it, or with the other circles' push averaged over their relative
  // phase (`averaged`).
  RadiiCheck(const model::RingModel& m, bool averaged);

  // The balance of the circles at radii R (R[0] = R(1)), each used as given.
  RadiiBalance weigh(const std::vector<double>& R);

 private:
  model::ModelState s_;
  bool averaged_ = false;
};

}  // namespace radii
