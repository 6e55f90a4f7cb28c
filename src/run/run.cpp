// The run: one pass through the stages, each reading what the stages before it set. Two
// checks of the program's own can end it early, after their report; everything else that goes
// wrong ends it with a run-time error thrown out of the stage where it happens.
#include "run/run.hpp"

#include <cstdint>
#include <optional>

#include "model/coefficients.hpp"
#include "model/constants.hpp"
#include "model/phase_files.hpp"
#include "model/phases.hpp"
#include "model/radii.hpp"
#include "model/radii_file.hpp"
#include "model/report.hpp"
#include "model/state.hpp"
#include "particles/particles.hpp"
#include "run/counts.hpp"
#include "run/parameters.hpp"

namespace run {

namespace {

// The start phase of every circle by pattern, then from the phase input file or kept in the
// phase output file, then the phases of the other charges.
void set_phases(recio::Io& io, model::ModelState& s) {
  model::start_pattern(s);
  if (s.par.iPhsFile == 1) {
    model::read_start_phases(io, s);
  } else {
    model::write_start_phases(io, s);
  }
  model::spread_phases(s);
}

// Radii read from the radii file, or computed and shown in the report file as they are formed.
void set_radii(recio::Io& io, model::ModelState& s) {
  if (s.par.iRad == 1) {
    model::read_radii(io, s);
    return;
  }
  model::RadiiBlock block(io);
  model::computed_radii(s, [&](std::int64_t I) { block.add(s, I); });
  block.finish();
}

// The coefficients and periods of every circle; false, after the *02 report, at an unbound one.
bool balance_circles(recio::Io& io, model::ModelState& s, const model::Evaluation& evaluation) {
  const std::optional<model::UnboundCircle> unbound = model::coefficients_and_periods(s, evaluation);
  if (unbound) model::report_unbound_circle(io, s, *unbound);
  return !unbound;
}

}  // namespace

Ending run(recio::Io& io, const model::Evaluation& evaluation) {
  model::ModelState state;
  if (!parameters(io, state.par)) return Ending::ParameterReadFailed;

  // The counts decide the size of every table: they are checked and every table of the run
  // made before anything is written, so that a model that cannot be held is refused with the
  // files as they were.
  check_counts(state.par);
  const model::Evaluation sums = check_memory(state.par, evaluation);
  make_run_memory(state, model::row_threads(state.par, sums));

  model::constants(state);
  set_phases(io, state);
  set_radii(io, state);
  if (!balance_circles(io, state, sums)) return Ending::UnboundCircle;
  model::write_report_block(io, state);

  particles::build_particle_set(state);
  particles::tilt(state);
  particles::centre(state);
  particles::write_snapshot(io, state);
  return Ending::Normal;
}

}  // namespace run
