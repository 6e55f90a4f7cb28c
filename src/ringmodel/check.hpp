#pragma once
// The check of a parameter file: every record as ringinit reads it, the warnings about its
// layout, its values and its input files, and how a run on it will end.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/state.hpp"
#include "ringmodel/model_outcome.hpp"
#include "ringmodel/warnings.hpp"
#include "run/parameters.hpp"

namespace ringmodel {

struct CheckReport {
  std::filesystem::path file;
  std::optional<std::string> unreadable;  // why the file could not be opened at all
  run::ParameterReading reading;          // every record, also past a failure
  model::Parameters par;                  // the values read
  std::vector<Warning> warnings;
  // How the run will end; none when the file cannot be read at all.
  std::optional<Outcome> outcome;
  int status = 0;  // the exit status: 0 clean, 1 warnings, 2 the run will not give a snapshot
};

CheckReport check_parameter_file(const std::filesystem::path& file);

// The heading of the record lines.
std::string record_heading();

// One line per record: number, variable, columns, the field as found, the value read, unit.
std::string record_line(const run::RecordReading& r, const model::Parameters& par);

// What a record whose read failed holds instead of a value.
std::string failure_text(const run::RecordReading& r);

// The outcome in one word ("bound", "parameter-failure", ...), in one line, and a hint when a
// circle is not bound (empty otherwise).
const char* outcome_word(const CheckReport& report);
std::string outcome_text(const CheckReport& report);
std::string outcome_hint(const CheckReport& report);

}  // namespace ringmodel
