// The values of the bundled default example: only the counts, the start phases and the radii
// enter the balance of the circles, but the periods and angular velocities that a check
// computes along the way are then those of an ordinary run.
#include "ringmodel/radii_model.hpp"

#include "model/constants.hpp"
#include "model/phases.hpp"
#include "model/tables.hpp"

namespace ringmodel {

model::ModelState radii_model(std::int32_t nC, std::int32_t nQ, StartPhases phases) {
  model::ModelState s;
  model::Parameters& p = s.par;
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
  p.iRad = 1;
  p.iPhs = phases == StartPhases::zero ? 1 : 0;
  p.tR = 1.51983;
  model::size_circle_tables(s);
  model::constants(s);
  model::start_pattern(s);
  model::spread_phases(s);
  return s;
}

}  // namespace ringmodel
