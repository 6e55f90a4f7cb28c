#pragma once
// How a run of ringinit on these parameters will end, found by running ringinit's own stages
// on the parameters and input files held in memory: nothing is written, and the outcome is the
// run's by construction.
#include <cstdint>
#include <string>

#include "formats/parameters.hpp"
#include "inputs/circle_files.hpp"
#include "model/state.hpp"

namespace ringmodel {

struct Outcome {
  enum class Kind {
    Bound,             // every circle bound: the run writes its snapshot
    Unbound,           // a circle is not bound: the run ends with *02
    ParameterFailure,  // a parameter record cannot be read: the run ends with *01
    RunTimeError,      // the run ends with a run-time error (a file, or an arithmetic fault)
    Refused,           // ringinit refuses the counts before it writes anything
    Unknown,           // depends on a name the parameter file leaves blank, or cannot be
                       // computed here
  };
  Kind kind = Kind::Unknown;
  std::int64_t circle = 0;  // Unbound: the circle; Bound: the circle of the smallest margin
  double margin = 0.0;      // nZ - As at that circle
  double radius = 0.0;      // R(J) of that circle, in R0
  int record = 0;           // ParameterFailure: the first record that cannot be read
  std::string text;         // what ends the run, for the other kinds
};

// `reading` and `par`: the parameter file as read. The files are used as ringinit uses them:
// the phases when iPhsFile is 1, the radii when iRad is 1 (null stands for a name left blank).
Outcome model_outcome(const formats::ParameterReading& reading, const model::Parameters& par,
                      const inputs::CircleFile* phases, const inputs::CircleFile* radii);

}  // namespace ringmodel
