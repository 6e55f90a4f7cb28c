// The run: one pass through the stages, each reading what the stages before it set. Two
// checks of the program's own can end it early, after their report; everything else that goes
// wrong ends it with a run-time error thrown out of the stage where it happens.
#include "run/run.hpp"

#include <optional>

#include "formats/report.hpp"
#include "model/constants.hpp"
#include "model/phases.hpp"
#include "model/radii.hpp"
#include "model/state.hpp"
#include "particles/particles.hpp"
#include "run/counts.hpp"

namespace run {

namespace {

// One stage between the calls that tell the files of its beginning and its end.
template <typename Body>
void in_stage(RunFiles& files, Stage stage, model::ModelState& s, Body&& body) {
  files.stage_begins(stage, s);
  body();
  files.stage_ended(stage, s);
}

// The start phase of every circle by pattern, then from the phase input file or kept in the
// phase output file, then the phases of the other charges.
void set_phases(RunFiles& files, model::ModelState& s) {
  model::start_pattern(s);
  if (s.par.iPhsFile == 1) {
    files.read_start_phases(s);
  } else {
    files.write_start_phases(s);
  }
  model::spread_phases(s);
}

// Radii read from the radii file, or computed and told to the files as they are formed.
void set_radii(RunFiles& files, model::ModelState& s) {
  if (s.par.iRad == 1) {
    files.read_radii(s);
    return;
  }
  model::computed_radii(s, [&](std::int64_t I) { files.radius_formed(s, I); });
  files.radii_formed();
}

}  // namespace

std::string_view stage_name(Stage stage) {
  switch (stage) {
    case Stage::Parameters: return "the parameters";
    case Stage::Tables: return "the tables";
    case Stage::Constants: return "the model constants";
    case Stage::Phases: return "the phases";
    case Stage::Radii: return "the radii";
    case Stage::Balance: return "the coefficients";
    case Stage::Report: return "the report block";
    case Stage::Particles: return "the particle set";
    case Stage::Centre: return "the centre-of-mass frame";
    case Stage::Snapshot: return "the snapshot";
  }
  return "the run";
}

void RunFiles::make_tables(model::ModelState& s, int rowThreads) { make_run_memory(s, rowThreads); }

Ending run(RunFiles& files, model::ModelState& s, const model::Evaluation& evaluation) {
  formats::ParameterReading reading;
  in_stage(files, Stage::Parameters, s, [&] { reading = files.read_parameters(s.par); });
  if (!reading.ok()) {
    files.report_parameter_failure(s.par);
    return {Ending::Kind::ParameterReadFailed, reading.record, {}};
  }

  // The counts decide the size of every table: they are checked and every table of the run
  // made before anything is written, so that a model that cannot be held is refused with the
  // files as they were.
  model::Evaluation sums;
  in_stage(files, Stage::Tables, s, [&] {
    check_counts(s.par);
    sums = check_memory(s.par, evaluation);
    files.make_tables(s, model::row_threads(s.par, sums));
  });

  in_stage(files, Stage::Constants, s, [&] { model::constants(s); });
  in_stage(files, Stage::Phases, s, [&] { set_phases(files, s); });
  in_stage(files, Stage::Radii, s, [&] { set_radii(files, s); });
  std::optional<model::UnboundCircle> unbound;
  in_stage(files, Stage::Balance, s, [&] {
    unbound = model::coefficients_and_periods(s, sums);
    if (unbound) files.report_unbound_circle(s, *unbound);
  });
  if (unbound) return {Ending::Kind::UnboundCircle, 0, *unbound};
  in_stage(files, Stage::Report, s, [&] { files.write_report_block(s); });

  in_stage(files, Stage::Particles, s, [&] {
    particles::build_particle_set(s);
    particles::tilt(s);
  });
  in_stage(files, Stage::Centre, s, [&] { particles::centre(s); });
  in_stage(files, Stage::Snapshot, s, [&] { files.write_snapshot(s); });
  return {};
}

Ending::Kind ending_of_report(std::string_view first_record) {
  const auto starts_with = [&](std::string_view message) {
    const std::size_t text = first_record.find_first_not_of(' ');
    // The message's closing blank may stand at the end of a record of its own.
    while (!message.empty() && message.back() == ' ') message.remove_suffix(1);
    return text != std::string_view::npos && first_record.substr(text).starts_with(message);
  };
  if (starts_with(formats::kParameterFailureText)) return Ending::Kind::ParameterReadFailed;
  if (starts_with(formats::kUnboundCircleText)) return Ending::Kind::UnboundCircle;
  return Ending::Kind::Normal;
}

}  // namespace run
