#pragma once
// How a run of ringinit on these parameters will end, found by computing the model in memory
// with ringinit's own model code: no file is written.
#include <cstdint>
#include <string>

#include "model/state.hpp"
#include "ringmodel/circle_files.hpp"

namespace ringmodel {

struct Outcome {
  enum class Kind {
    Bound,         // every circle bound: the run writes its snapshot
    Unbound,       // a circle is not bound: the run ends with *02
    RunTimeError,  // the run ends with a run-time error (a file, or an arithmetic fault)
    Refused,       // ringinit refuses the counts before it writes anything
    Unknown,       // depends on a name the parameter file leaves blank
  };
  Kind kind = Kind::Unknown;
  std::int64_t circle = 0;  // Unbound: the circle; Bound: the circle of the smallest margin
  double margin = 0.0;      // nZ - As at that circle
  double radius = 0.0;      // R(J) of that circle, in R0
  std::string text;         // what ends the run, for the other kinds
};

// The files are used as ringinit uses them: the phases when iPhsFile is 1, the radii when iRad
// is 1 (a null file stands for a name left blank).
Outcome model_outcome(const model::Parameters& par, const CircleFile* phases, const CircleFile* radii);

}  // namespace ringmodel
