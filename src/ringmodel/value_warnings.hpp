#pragma once
// Values that read without fault but describe a model the user hardly meant: a nucleus with
// fewer nucleons than protons, a constant off by a unit or exponent slip, a tilt in degrees,
// an output file that would overwrite an input.
#include <filesystem>
#include <vector>

#include "model/state.hpp"
#include "ringmodel/warnings.hpp"

namespace ringmodel {

// The warnings for the values of a parameter file read in full. `folder` is where ringinit
// would run: file names there that are spelled differently but name one file count as equal.
std::vector<Warning> value_warnings(const model::Parameters& par, const std::filesystem::path& folder = {});

// A name as ringinit opens it: without the blanks at both ends.
std::string file_name(const model::Name12& name);

}  // namespace ringmodel
