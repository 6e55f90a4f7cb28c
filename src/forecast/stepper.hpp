#pragma once
// The forecast's two integrators behind one face, for its loop: the fixed step of
// integrator.hpp (a symplectic method of order 4, three force evaluations a step) and the
// adaptive step of radau.hpp (order 15, its step from its own error estimate). Either takes a
// step of at most a given length, and a step of exactly that length ends on that time, so that
// the samples fall on their times.
#include <cstdint>
#include <optional>

#include "forecast/integrator.hpp"
#include "forecast/options.hpp"
#include "forecast/radau.hpp"

namespace forecast {

class Stepper {
 public:
  // Fixed: steps of at most `step`, each interval asked for cut into equal steps. Adaptive: the
  // first step tried is `step`, and no step is longer than `longest` nor, unless nothing else
  // is left, shorter than `shortest`. May throw std::bad_alloc.
  Stepper(Method m, State start, Team& team, Lanes lanes, double step, double longest, double shortest);

  // One step of at most `most`; returns its length, `most` itself when it ends there.
  double step(double most);

  // The adaptive step's positions at tau (0 .. 1) within the last step, into `out`; false (and
  // nothing) for the fixed step, whose steps are short enough to be looked at whole.
  bool positions_within(double tau, State& out) const;

  Method method() const { return method_; }
  double energy() const;
  const State& state() const;
  std::uint64_t evaluations() const;
  const PairForces& forces() const;

 private:
  Method method_;
  double step_;
  std::optional<Integrator> fixed_;
  std::optional<Radau> adaptive_;
};

}  // namespace forecast
