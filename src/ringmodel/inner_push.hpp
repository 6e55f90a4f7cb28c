#pragma once
// The push on the first charge of a circle from the circles inside it and from its own other
// charges, for the search of the radii designer. The charges of every circle stand in line
// with those of the circle pushed (all start phases 0), where each inner circle pushes
// hardest: radii found bound this way do not rely on the charges of neighbouring circles
// sitting between each other, which circles turning at different rates do not keep up. The
// coefficients are the model's own (its lanes and its way of spreading work over threads), in
// the same order: for the outermost circle of a run with every start phase 0 the sum is the
// model's own, bit for bit.
#include <cstdint>
#include <vector>

#include "model/coefficient_lanes.hpp"

namespace ringmodel {

class InnerPush {
 public:
  // nQ charges on every circle; `threads` share the circles of one sum (0: the machine's cores),
  // each taking them in `lanes`.
  InnerPush(std::int32_t nQ, int threads = 0, model::Lanes lanes = model::Lanes::Auto);

  // A1(J,J): the push of the circle's own other charges (the first charge left out).
  double own() const { return own_; }

  // As of a circle of radius RJ over the circles of `inner` (radii, innermost first, each below
  // RJ) and itself: A1(J,I) for each inner circle in order, then A1(J,J), as a running sum.
  double sum(const std::vector<double>& inner, double RJ) const;

 private:
  std::vector<double> cosines_;  // cos(phi(I,K) - phi(J,1)), K = 1 .. nQ
  double own_ = 0.0;
  int threads_ = 1;
  model::Lanes lanes_;
};

}  // namespace ringmodel
