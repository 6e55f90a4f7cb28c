#pragma once
// A ring model of circles of their own: a nucleus of any charge and mass, and circles each with
// its own count of charges, their charge and mass, its radius and its start phase. Its state is
// that of a run before the balance, so that the balance, the particle set, the centre-of-mass
// frame and the snapshot are the run's own stages; a model whose circles all hold nQ electrons
// about a nucleus of their charge is one that a parameter file can describe, and its state has
// the bits of the run's.
#include <cstdint>
#include <optional>
#include <vector>

#include "model/constants.hpp"
#include "model/state.hpp"

namespace model {

struct RingCircle {
  std::int32_t charges = 1;       // how many, at least 1
  double charge = kCircleCharge;  // of each, in elementary charges
  double mass = 0.0;              // of each, kg
  double R = 0.0;                 // radius in R0
  std::optional<double> start;    // start phase, rad; none: the pattern that par.iPhs selects
};

struct RingModel {
  // The units and the values the snapshot carries: mP, mE, mN, qE, kD, tU, tR, iPhs, tilt,
  // hdrValue and trlValue (nC and nQ follow from the circles; the rest is not used).
  Parameters par;
  Nucleus nucleus;
  std::vector<RingCircle> circles;
};

// The number of circle charges of the model.
std::int64_t circle_charges(const RingModel& m);

// The state of the model ready for the balance: every table sized (nC circles, nQ the largest
// count), the constants (ring_constants), the start phases (given, or by pattern), the phases
// of every charge spread from them, and the radii. Every count must be at least 1 and the
// charges must be numbered by 32 bits.
ModelState ring_state(const RingModel& m);

// The same without the particle tables: the state in which the circles are balanced, for
// callers that weigh radii and build no particles.
ModelState ring_balance_state(const RingModel& m);

}  // namespace model
