#pragma once
// The options that give a model's values, one for each record of the parameter file that one
// option sets (the table of formats/parameters.hpp): `ringmodel new` writes their values into a
// parameter file, `ringmodel build` builds the model from them, `ringmodel design` designs its
// radii and start phases. One table for all three, so that the same options mean the same
// values; their texts go into inputs::ModelOptions (inputs/model_values.hpp).
#include <memory>

#include "cli/command_line.hpp"
#include "inputs/model_values.hpp"

namespace ringmodel {

// Which command the options are for: their help says what each means there (build's --charges
// takes a count per circle, its --radii a list, a file or a rule, its --snapshot any name);
// design chooses the radii and the start phases itself, and has no --radii, --radius-step or
// --phases.
enum class OptionsFor { new_file, build, design };

// The options of the table, in its order, into `cmd`, each setting its text in `o`, with the
// help its row has for `face` (the words, in model_options.cpp, from which help, manual and
// completion are made).
void add_model_options(cli::Command& cmd, const std::shared_ptr<inputs::ModelOptions>& o, OptionsFor face);

}  // namespace ringmodel
