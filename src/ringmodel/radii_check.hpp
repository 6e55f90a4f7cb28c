#pragma once
// Radii weighed by the model's own coefficient code, as ringinit weighs them: the net pull
// nZ - As of every circle, with every circle present.
#include <cstdint>
#include <vector>

#include "model/state.hpp"
#include "ringmodel/radii_model.hpp"

namespace ringmodel {

struct RadiiBalance {
  // nZ - As of circles 1 .. n, as far as the model went: up to the first circle that is not
  // bound, which is then the last entry (its value zero or negative).
  std::vector<double> margin;
  bool bound = false;  // every circle has a positive net pull
};

class RadiiCheck {
 public:
  RadiiCheck(std::int32_t nC, std::int32_t nQ, StartPhases phases);

  // The balance of the circles at radii R (R[0] = R(1)), each used as given.
  RadiiBalance weigh(const std::vector<double>& R);

 private:
  model::ModelState s_;
};

}  // namespace ringmodel
