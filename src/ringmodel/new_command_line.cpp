/*
 * Builds a command line as text from a model's parameters, in one pass over the record table
 * followed by the options that have a form of their own. Each value is compared with what would
 * hold if its option were left out, and a difference is spelled out. The option lambda appends to
 * a single string, so the options stand in table order, then radii, phases, snapshot and output.
 */
#include "ringmodel/new_command_line.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "formats/files.hpp"
#include "formats/parameters.hpp"
#include "inputs/field_text.hpp"
#include "inputs/model_values.hpp"
#include "inputs/new_model.hpp"
#include "inputs/run_names.hpp"

namespace ringmodel {

namespace {

namespace record = formats::record;

}  // namespace

std::string new_command_line(const model::Parameters& par, const std::string& radii, const std::string& output) {
  const model::Parameters defaults = formats::default_parameters();
  std::string command = "ringmodel new";
  const auto option = [&](std::string_view name, const std::string& value) {
    command += " " + std::string(name) + " " + inputs::shell_word(value);
  };
  // Without --time-ratio a new time unit would carry tR along: both are given, or tR alone.
  const bool time_unit = par.tU != defaults.tU;
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    if (!inputs::plain_option(rec)) continue;
    if (rec.kind == formats::ValueKind::Integer) {
      const std::int32_t value = par.*rec.integer;
      // The default of nA follows this model's own nC and nQ, so a changed count does not by
      // itself bring out the option for nA.
      const std::int32_t otherwise =
          rec.number == record::kNA ? inputs::default_nucleons(par.nC, par.nQ) : defaults.*rec.integer;
      if (value != otherwise) option(rec.option, std::to_string(value));
    } else {
      const double value = par.*rec.real;
      // -0.0 compares equal to 0.0, so the sign bits are compared too; without that a -0.0 would
      // be left out.
      const bool differs = value != defaults.*rec.real || std::signbit(value) != std::signbit(defaults.*rec.real);
      if (differs || (rec.number == record::kTR && time_unit)) option(rec.option, inputs::shortest(value));
    }
  }
  option("--radii", radii);
  if (par.iPhsFile == 1) {
    option("--phases", "file");
  } else if (par.iPhs == 1) {
    option("--phases", "zero");
  }
  const std::string snapshot = inputs::file_name(par.snapFile);
  if (snapshot != inputs::default_snapshot(par.nC, par.nQ)) option("--snapshot", snapshot);
  if (output != formats::kParameterFile) option("-o", output);
  return command + " --force";
}

}  // namespace ringmodel
