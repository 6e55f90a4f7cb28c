#pragma once
// The run on input held in memory: ringinit's own stages over a model-state record, with the
// parameters as read and the values of the circle files given, writing nothing. What it ends
// with, or where it stops, is what a run of ringinit on the same input would end with, by
// construction. `ringmodel check` tells a run's outcome from it, the Python module takes the
// state it leaves.
#include <optional>
#include <string>
#include <vector>

#include "formats/parameters.hpp"
#include "model/state.hpp"
#include "recio/status.hpp"
#include "run/run.hpp"

namespace run {

// A file of one record per circle (the radii file, the phase input file) as the run takes it:
// the value of each record, or the run-time error its reading ends with.
struct CircleValues {
  std::vector<double> values;
  std::optional<recio::RunError> failure;
};

// An arithmetic fault that ringinit's traps would have caught: its report, and the stage it
// was raised in ("the computed radii", "the coefficients of circle 3").
struct StoppedAtFault {
  recio::RunError fault;
  std::string where;
};

// A circle file the run needs whose values were not given: its name comes from ringinit's
// command line or the console. `what` names the file ("radii file").
struct ValuesNotGiven {
  std::string what;
};

// The memory of this process does not hold the tables of a model that ringinit's own estimate
// of its memory takes on.
struct NoRoomHere {};

// Runs every stage over `s` on `par` as `reading` read it, the phases when iPhsFile is 1 and
// the radii when iRad is 1 taken from the values given (null: not given). The arithmetic traps
// are off: the exception flags are looked at as each stage ends, and the first stage that
// raised one stops the run with StoppedAtFault. Also throws ValuesNotGiven, NoRoomHere, and
// what run() throws (recio::RunError, among them a circle file's failure, run::Refused,
// std::bad_alloc when ringinit would refuse the model for memory, recio::Interrupted).
Ending run_in_memory(const formats::ParameterReading& reading, const model::Parameters& par, const CircleValues* phases,
                     const CircleValues* radii, model::ModelState& s, const model::Evaluation& evaluation = {});

}  // namespace run
