// A ring model's state: the tables and constants of its own circles, the phases as a run sets
// them, the radii as given.
#include "model/ring_model.hpp"

#include <algorithm>

#include "model/phases.hpp"
#include "model/tables.hpp"

namespace model {

std::int64_t circle_charges(const RingModel& m) {
  std::int64_t n = 0;
  for (const RingCircle& c : m.circles) n += c.charges;
  return n;
}

ModelState ring_state(const RingModel& m) {
  ModelState s = ring_balance_state(m);
  size_particle_tables(s);
  return s;
}

ModelState ring_balance_state(const RingModel& m) {
  ModelState s;
  s.par = m.par;
  s.par.nC = static_cast<std::int32_t>(m.circles.size());
  s.par.nQ = 1;
  for (const RingCircle& c : m.circles) s.par.nQ = std::max(s.par.nQ, c.charges);
  size_circle_tables(s);
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    const RingCircle& c = m.circles[static_cast<std::size_t>(I - 1)];
    s.nQC(I) = c.charges;
    s.qCC(I) = c.charge;
    s.mC(I) = c.mass;
  }
  ring_constants(s, m.nucleus);
  start_pattern(s);
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    const RingCircle& c = m.circles[static_cast<std::size_t>(I - 1)];
    if (c.start) s.phi(I, 1) = *c.start;
    s.R(I) = c.R;
  }
  spread_phases(s);
  return s;
}

}  // namespace model
