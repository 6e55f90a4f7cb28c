// The run: one pass through the stages, each reading what the stages before it set. Two
// checks of the program's own can end it early, after their report; everything else that goes
// wrong ends it with a run-time error thrown out of the stage where it happens.
#include "run/run.hpp"

#include "model/coefficients.hpp"
#include "model/constants.hpp"
#include "model/phases.hpp"
#include "model/radii.hpp"
#include "model/report.hpp"
#include "model/state.hpp"
#include "model/tables.hpp"
#include "particles/particles.hpp"
#include "run/counts.hpp"
#include "run/parameters.hpp"

namespace run {

Ending run(recio::Io& io, const model::Evaluation& evaluation) {
  model::ModelState state;
  if (!parameters(io, state.par)) return Ending::ParameterReadFailed;

  // The counts decide the size of every table: they are checked and the circle tables made
  // before anything is written, so that a model that cannot be held is refused with the
  // files as they were.
  check_counts(state.par);
  check_memory(state.par);
  model::size_circle_tables(state);

  model::constants(state);
  model::phases(io, state);
  model::radii(io, state);
  if (!model::coefficients_and_periods(io, state, evaluation)) return Ending::UnboundCircle;
  model::write_report(io, state);

  particles::build_particle_set(state);
  particles::tilt(state);
  particles::centre(state);
  particles::write_snapshot(io, state);
  return Ending::Normal;
}

}  // namespace run
