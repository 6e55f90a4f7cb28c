/*
 * Derives the values that hold when no option gives them, and writes the command line that can
 * leave those values out. The nucleon count and the snapshot name come from the two counts alone,
 * and new_command_line compares a model with them and with the record table's defaults. The two
 * sides must agree: a default changed here also changes which options the command spells out.
 */
#include "ringmodel/new_defaults.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "formats/files.hpp"
#include "ringmodel/field_text.hpp"
#include "ringmodel/run_names.hpp"

namespace ringmodel {

namespace record = formats::record;

bool plain_option(const formats::ParameterRecord& rec) {
  return !rec.option.empty() && rec.number != record::kRadFile && rec.number != record::kIPhs &&
         rec.number != record::kIPhsFile && rec.number != record::kSnapFile;
}

// The product is formed in 64 bits and capped before it is narrowed: nC = 2 and nQ = 8 give 32,
// while 50000 and 50000 would give 5000000000 and yield 2147483647.
std::int32_t default_nucleons(std::int32_t nC, std::int32_t nQ) {
  const std::int64_t most = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::min<std::int64_t>(2 * static_cast<std::int64_t>(nC) * nQ, most));
}

std::string default_snapshot(std::int32_t nC, std::int32_t nQ) {
  const std::string name = "ring" + std::to_string(nC) + "x" + std::to_string(nQ) + ".snap";
  // With records of 12 characters, "ring2x8.snap" just fits; "ring10x8.snap" has 13, so the name
  // becomes "ring.snap".
  return name.size() > model::kNameWidth ? "ring.snap" : name;
}

std::string new_command_line(const model::Parameters& par, const std::string& radii, const std::string& output) {
  const model::Parameters defaults = formats::default_parameters();
  std::string command = "ringmodel new";
  const auto option = [&](std::string_view name, const std::string& value) {
    command += " " + std::string(name) + " " + shell_word(value);
  };
  // Without --time-ratio a new time unit would carry tR along: both are given, or tR alone.
  const bool time_unit = par.tU != defaults.tU;
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    if (!plain_option(rec)) continue;
    if (rec.kind == formats::ValueKind::Integer) {
      const std::int32_t value = par.*rec.integer;
      const std::int32_t otherwise =
          rec.number == record::kNA ? default_nucleons(par.nC, par.nQ) : defaults.*rec.integer;
      if (value != otherwise) option(rec.option, std::to_string(value));
    } else {
      const double value = par.*rec.real;
      const bool differs = value != defaults.*rec.real || std::signbit(value) != std::signbit(defaults.*rec.real);
      if (differs || (rec.number == record::kTR && time_unit)) option(rec.option, shortest(value));
    }
  }
  option("--radii", radii);
  // iPhsFile is tested first, so it wins when iPhs is 1 as well; with neither at 1 no phase option
  // is written.
  if (par.iPhsFile == 1) {
    option("--phases", "file");
  } else if (par.iPhs == 1) {
    option("--phases", "zero");
  }
  const std::string snapshot = file_name(par.snapFile);
  if (snapshot != default_snapshot(par.nC, par.nQ)) option("--snapshot", snapshot);
  if (output != formats::kParameterFile) option("-o", output);
  return command + " --force";
}

}  // namespace ringmodel
