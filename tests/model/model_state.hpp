#pragma once
// A model state as the stages before the coefficients leave it, for counts and options of the
// test's choosing, with physical constants of the order of an atom.
#include <algorithm>
#include <cstdint>
#include <vector>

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

// One circle of a model whose circles are each of their own: its count, the charge of each of
// its charges (elementary charges) and their mass in electron masses, its radius in R0 and its
// start phase.
struct OwnCircle {
  std::int32_t charges = 1;
  double charge = -1.0;
  double electronMasses = 1.0;
  double R = 1.0;
  double start = 0.0;
};

// Such a model about a nucleus of charge `Z` (of twice as many nucleons' mass), with its
// constants and its phases spread over every circle, ready for the coefficients.
inline model::ModelState own_circles(const std::vector<OwnCircle>& circles, double Z) {
  std::int32_t widest = 1;
  for (const OwnCircle& c : circles) widest = std::max(widest, c.charges);
  model::ModelState s;
  s.par = parameters(static_cast<std::int32_t>(circles.size()), widest);
  model::size_circle_tables(s);
  for (std::size_t i = 0; i < circles.size(); ++i) {
    const auto I = static_cast<std::int64_t>(i) + 1;
    s.nQC(I) = circles[i].charges;
    s.qCC(I) = circles[i].charge;
    s.mC(I) = s.par.mE * circles[i].electronMasses;
  }
  model::ring_constants(s, {Z, Z * (s.par.mP + s.par.mN), 3.0e-15});
  for (std::size_t i = 0; i < circles.size(); ++i) {
    const auto I = static_cast<std::int64_t>(i) + 1;
    s.phi(I, 1) = circles[i].start;
    s.R(I) = circles[i].R;
  }
  model::spread_phases(s);
  return s;
}

}  // namespace model_test
