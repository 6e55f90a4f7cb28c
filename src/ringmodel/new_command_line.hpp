#pragma once
// The command line of `ringmodel new` that writes a given model again: the hint of a check names
// that command rather than a record to edit.
#include <string>

#include "model/state.hpp"

namespace ringmodel {

// `ringmodel new ... --radii RADII [-o OUTPUT] --force`: the options that make `new` write every
// value of `par` again (those that differ from what it writes without them), with the radii
// read from the file RADII. OUTPUT "KoVaLmp2.dat" is left out.
std::string new_command_line(const model::Parameters& par, const std::string& radii, const std::string& output);

}  // namespace ringmodel
