#pragma once
// The model `ringmodel new` writes, from its options as typed (model_values.hpp): the
// parameters and the names ringinit's command line must give. Every value is taken as ringinit
// reads it back from the file; one its field cannot hold is refused with what would be read
// instead. The Python module makes its models by the same rules, its keywords named after the
// options.
#include <cstdint>
#include <string>
#include <vector>

#include "inputs/model_values.hpp"
#include "model/state.hpp"

namespace inputs {

// The parameters, the names ringinit's command line must give (radii file, snapshot) and what
// the options changed beyond what they name.
struct NewModel {
  model::Parameters par;
  std::string radii_argument, snapshot_argument;
  std::vector<std::string> notes;
};

// nA without --nucleons: 2 x nC x nQ, at most what a 32-bit count holds.
std::int32_t default_nucleons(std::int32_t nC, std::int32_t nQ);

// The snapshot's name without --snapshot: "ring<nC>x<nQ>.snap", or "ring.snap" when that is
// longer than a record holds.
std::string default_snapshot(std::int32_t nC, std::int32_t nQ);

// Throws cli::Error (Failure::usage) naming the option of a value that is not allowed.
NewModel new_model(const ModelOptions& o);

// The lines of the file without line ends, read back as ringinit will read them. Throws
// cli::Error naming the option of a value its field cannot hold, or of a record that would not
// give the value meant.
std::vector<std::string> new_model_lines(const NewModel& m, const ModelOptions& o);

}  // namespace inputs
