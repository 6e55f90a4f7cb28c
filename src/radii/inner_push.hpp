#pragma once
// The push on the first charge of a circle from the circles inside it and from its own other
// charges, for the search of the radii designer. The charges of every circle stand in line
// with those of the circle pushed (all start phases 0), where each inner circle pushes
// hardest: radii found bound this way do not rely on the charges of neighbouring circles
// sitting between each other, which circles turning at different rates do not keep up. The
// coefficients are the model's own (its lanes and its way of spreading work over threads), in
// the same order, each circle's times its relative charge: for the outermost circle of a model
// with every start phase 0 the sum is the model's own row, bit for bit.
#include <cstdint>
#include <map>
#include <vector>

#include "model/coefficient_lanes.hpp"
#include "model/state.hpp"

namespace radii {

class InnerPush {
 public:
  // The circles of `s` (counts nQC, charges qCC, phases spread from start phase 0 on every
  // circle, as model::ring_state leaves them); `threads` share the circles of one sum (0: the
  // machine's cores), each taking them in `lanes`.
  explicit InnerPush(const model::ModelState& s, int threads = 0, model::Lanes lanes = model::Lanes::Auto);

  // A1(J,J): the push of circle J's own other charges (the first charge left out), times its
  // relative charge.
  double own(std::int64_t J) const { return own_[static_cast<std::size_t>(J - 1)]; }

  // As of circle J at radius RJ over the circles 1 .. J - 1 at the radii `inner` (innermost
  // first, each below RJ; at least J - 1 of them) and itself: A1(J,I) for each inner circle in
  // order, then A1(J,J), as a running sum.
  double sum(std::int64_t J, const std::vector<double>& inner, double RJ) const;

 private:
  // cos(phi(I,K) - phi(J,1)), K = 1 .. n, for the circles of n charges.
  std::map<std::int32_t, std::vector<double>> cosines_;
  std::vector<std::int32_t> charges_;  // nQC(I)
  std::vector<double> relative_;       // qCC(I) / qC
  std::vector<double> own_;
  int threads_ = 1;
  model::Lanes lanes_;
};

}  // namespace radii
