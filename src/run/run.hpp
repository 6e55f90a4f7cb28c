#pragma once
// The run: its stages in order over one model-state record, the files it reads and writes at
// their places, and how it ended. ringinit runs it on the files of its folder; a check runs the
// very same stages on input held in memory, writing nothing, so that the check's outcome is the
// run's by construction.
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/parameters.hpp"
#include "model/coefficients.hpp"
#include "model/state.hpp"
#include "run/counts.hpp"

namespace recio {
class Io;
}

namespace run {

// The stages, in the order they run.
enum class Stage {
  Parameters,  // the parameter file, or the *01 report
  Tables,      // the counts checked and every table of the run made
  Constants,   // the model constants
  Phases,      // the start phases by pattern, from or into the phase files, then spread
  Radii,       // read from the radii file, or computed (and shown in the report file)
  Balance,     // the coefficients, periods and angular velocities, or the *02 report
  Report,      // the report block
  Particles,   // the particle set, tilted
  Centre,      // the centre-of-mass frame and the system totals
  Snapshot,    // the snapshot file
};

// "the model constants": a stage as a message names it.
std::string_view stage_name(Stage stage);

// How a run that was not cut short came to its end; every one ends ringinit with exit status 0.
struct Ending {
  enum class Kind {
    Normal,               // the snapshot is written
    ParameterReadFailed,  // *01: a parameter record could not be read
    UnboundCircle,        // *02: a circle is not bound
  };
  Kind kind = Kind::Normal;
  int record = 0;                // ParameterReadFailed: the first record that could not be read
  model::UnboundCircle unbound;  // UnboundCircle: the circle and its net pull nZ - As
};

// What a run reads and writes outside its model state, each called at its place in the run.
// ringinit's are its files through the record layer (FolderFiles); a check holds its input in
// memory and writes nothing. A failure that ends the run is thrown (recio::RunError).
class RunFiles {
 public:
  virtual ~RunFiles() = default;

  // The parameter records into `par`, as far as they can be read.
  virtual formats::ParameterReading read_parameters(model::Parameters& par) = 0;
  // The *01 report of a failed reading.
  virtual void report_parameter_failure(const model::Parameters& par) = 0;
  // Every table of the run, for the coefficient sums on `rowThreads` threads, and room for what
  // the run takes after them.
  virtual void make_tables(model::ModelState& s, int rowThreads);
  // phi(I,1) of every circle from the phase input file.
  virtual void read_start_phases(model::ModelState& s) = 0;
  // The start phases into the phase output file.
  virtual void write_start_phases(const model::ModelState& s) = 0;
  // R(I) of every circle from the radii file.
  virtual void read_radii(model::ModelState& s) = 0;
  // A computed radius R(I) has been formed; then all of them have.
  virtual void radius_formed(const model::ModelState& s, std::int64_t I) = 0;
  virtual void radii_formed() = 0;
  // The *02 report of a circle that is not bound.
  virtual void report_unbound_circle(const model::ModelState& s, const model::UnboundCircle& c) = 0;
  virtual void write_report_block(const model::ModelState& s) = 0;
  virtual void write_snapshot(const model::ModelState& s) = 0;

  // A stage is about to begin, and has ended, with the state as it stands.
  virtual void stage_begins(Stage, model::ModelState&) {}
  virtual void stage_ended(Stage, const model::ModelState&) {}
};

// Runs every stage from the parameter file to the snapshot over `state`, whose parameters it
// reads. Throws recio::RunError for a run-time error, run::Refused for counts it will not take
// on, std::bad_alloc when the tables do not fit in memory. `evaluation` chooses how the
// coefficient sums are formed (the program always takes the fast way; the reference loop is
// there for the tests and benchmarks).
Ending run(RunFiles& files, model::ModelState& state, const model::Evaluation& evaluation = {});

// How the run that wrote a report file ended, told by its first record: the *01 or the *02
// message, or any other record for a normal end.
Ending::Kind ending_of_report(std::string_view first_record);

}  // namespace run
