// The values of the bundled default example: only the counts, the start phases and the radii
// enter the balance of the circles, but the periods and angular velocities that a check
// computes along the way are then those of an ordinary run.
#include "radii/radii_model.hpp"

#include "formats/parameters.hpp"
#include "model/constants.hpp"
#include "model/phases.hpp"
#include "model/tables.hpp"

namespace radii {

model::ModelState radii_model(std::int32_t nC, std::int32_t nQ, StartPhases phases) {
  model::ModelState s;
  model::Parameters& p = s.par;
  p = formats::default_parameters();
  p.nC = nC;
  p.nQ = nQ;
  p.nA = 2 * nC * nQ;
  p.iRad = 1;
  p.iPhs = phases == StartPhases::zero ? 1 : 0;
  model::size_circle_tables(s);
  model::constants(s);
  model::start_pattern(s);
  model::spread_phases(s);
  return s;
}

}  // namespace radii
