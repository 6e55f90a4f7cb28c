#pragma once
// A model's values as typed: one text for each record of the parameter file that one option sets
// (the table of formats/parameters.hpp), the same for `ringmodel new`, `build` and `design`, whose
// option table (ringmodel/model_options.hpp) fills it in, and for the Python module's keywords;
// and the values they give, each converted from its text and checked.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/parameters.hpp"
#include "model/state.hpp"

namespace inputs {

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

// The records whose option gives the value's text as it stands (the counts, the constants,
// tR, the tilt, the header and trailer values); the names and the phase options have options
// of their own form.
bool plain_option(const formats::ParameterRecord& rec);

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

}  // namespace inputs
