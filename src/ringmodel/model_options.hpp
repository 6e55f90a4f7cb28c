#pragma once
// The options that give a model's values, one for each record of the parameter file that one
// option sets (the table of run/parameters.hpp): `ringmodel new` writes their values into a
// parameter file, `ringmodel build` builds the model from them. One table for both, so that
// the same options mean the same values.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.hpp"
#include "model/state.hpp"
#include "formats/parameters.hpp"

namespace ringmodel {

// The options as typed: one text per record that an option sets, each starting as the table's
// default (the bundled default example).
struct ModelOptions {
  ModelOptions() {
    for (const formats::ParameterRecord& rec : formats::parameter_records()) text[rec.number] = rec.default_text;
    text[formats::record::kRadFile].clear();  // no radii file: computed radii
  }
  std::array<std::string, formats::kParameterRecords + 1> text;
  std::string phases = "alternate";
  bool circles_given = false;
  bool snapshot_given = false;
  bool radii_given = false;
  bool nucleons_given = false;
  bool time_ratio_given = false;
  // How messages name an option ("--circles"): as the command line spells it, or as a caller
  // with other names for the same table spells it (the Python module's keywords).
  std::function<std::string(std::string_view option)> spelled = [](std::string_view o) { return std::string(o); };
};

// Which command the options are for: their help says what each means there (build's --charges
// takes a count per circle, its --radii a list, a file or a rule, its --snapshot any name);
// design chooses the radii and the start phases itself, and has no --radii, --radius-step or
// --phases.
enum class OptionsFor { new_file, build, design };

// The options of the table, in its order, into `cmd`, each setting its text in `o`, with the
// help its row has for `face` (the words, in new_command.cpp, from which help, manual and
// completion are made).
void add_model_options(cli::Command& cmd, const std::shared_ptr<ModelOptions>& o, OptionsFor face);

// The values of the options that stand for a value of their record as typed (every option but
// --radii, --phases and --snapshot; nC and nQ only when `counts`), over the values of a new file;
// nA stays as the defaults leave it when --nucleons is not given. A --time-unit without
// --time-ratio sets tR so that the period stays, and says so in `notes`. Throws cli::Error
// (usage) naming the option of a value that is not one.
struct ModelValues {
  model::Parameters par;
  std::vector<std::string> notes;
};
ModelValues model_values(const ModelOptions& o, bool counts);

}  // namespace ringmodel
