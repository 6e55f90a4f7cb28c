#pragma once
// The check of a parameter file: every record as ringinit reads it, the warnings about its
// layout, its values and its input files, and how a run on it will end.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/parameters.hpp"
#include "inputs/run_names.hpp"
#include "inputs/warnings.hpp"
#include "model/state.hpp"
#include "ringmodel/model_outcome.hpp"

namespace ringmodel {

struct CheckReport {
  std::filesystem::path file;
  std::optional<std::string> unreadable;  // why the file could not be opened at all
  formats::ParameterReading reading;      // every record, also past a failure
  model::Parameters par;                  // the values read
  std::vector<std::string> args;          // ringinit's command line
  inputs::RunNames names;                 // the names the run gives its radii file and snapshot
  std::vector<inputs::Warning> warnings;  // warnings and errors, by record
  // How the run will end; none when the file cannot be read at all, or when not asked for.
  std::optional<Outcome> outcome;
  // The exit status: 0 clean, 1 warnings, 2 errors (an output that names an input, a snapshot
  // ringinit cannot create) or a run that will not give a snapshot.
  int status = 0;
  bool has_errors() const;
};

// `args`: ringinit's command line, the names for blank name records. `with_outcome`: whether
// to compute how the run will end (the balance of every circle, which takes long for large
// models); without it the status comes from the records, warnings and errors alone.
CheckReport check_parameter_file(const std::filesystem::path& file, const std::vector<std::string>& args = {},
                                 bool with_outcome = true);

// The heading of the record lines.
std::string record_heading();

// One line per record: number, variable, columns, the field as found, the value read, unit.
std::string record_line(const formats::RecordReading& r, const model::Parameters& par);

// What a record whose read failed holds instead of a value.
std::string failure_text(const formats::RecordReading& r);

// The outcome in one word ("bound", "parameter-failure", ...), in one line, and a hint when a
// circle is not bound (empty otherwise).
const char* outcome_word(const CheckReport& report);
std::string outcome_text(const CheckReport& report);
std::string outcome_hint(const CheckReport& report);

}  // namespace ringmodel
