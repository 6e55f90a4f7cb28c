#pragma once
// A model state as the stages before the coefficients leave it, for counts and options of the
// test's choosing, with physical constants of the order of an atom.
#include <cstdint>

#include "model/constants.hpp"
#include "model/phases.hpp"
#include "model/radii.hpp"
#include "model/state.hpp"
#include "model/tables.hpp"

namespace model_test {

inline model::Parameters parameters(std::int32_t nC, std::int32_t nQ) {
  model::Parameters p;
  p.nC = nC;
  p.nQ = nQ;
  p.nA = 2 * nC * nQ;
  p.mP = 1.67262e-27;
  p.mE = 9.10938e-31;
  p.mN = 1.67493e-27;
  p.qE = 1.60218e-19;
  p.kD = 1.11265e-19;
  p.tU = 1.0e-16;
  p.dR = 1.0;
  p.tR = 1.0;
  return p;
}

// Constants and sized tables only.
inline model::ModelState with_constants(const model::Parameters& p) {
  model::ModelState s;
  s.par = p;
  model::size_circle_tables(s);
  model::constants(s);
  return s;
}

// Constants, the phase pattern spread over every circle, and the computed radii (without the
// report file that the run writes them to).
inline model::ModelState ready_for_coefficients(const model::Parameters& p) {
  model::ModelState s = with_constants(p);
  model::start_pattern(s);
  model::spread_phases(s);
  if (p.nC >= 1) s.R(1) = model::first_radius(s);
  for (std::int64_t I = 2; I <= p.nC; ++I) s.R(I) = model::outer_radius(s, I);
  return s;
}

}  // namespace model_test
