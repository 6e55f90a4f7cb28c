#pragma once
// The results as one JSON document, for scripts and sweeps: totals, the frame, the per-circle
// table, warnings, problems, the verdict and the exit status with its meaning. Numbers are
// written with enough digits to be read back to the same double; values that are not finite
// numbers are written as null. docs/ringinspect.md describes every field.
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "inspect/diagnostics.hpp"
#include "inspect/exports.hpp"
#include "inspect/record_reader.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

// What became of a picture that was asked for.
struct PictureOutcome {
  std::string file;
  bool written = false;
  std::string error;  // when not written
};

// `forecast`, when given, goes in as the field "forecast", after the verdict.
void write_json(std::ostream& out, const Snapshot& snap, const Diagnostics& d,
                const std::vector<PictureOutcome>& pictures, int exitStatus,
                const std::vector<ExportOutcome>& exports = {},
                const nlohmann::ordered_json* forecast = nullptr);

// The document for a snapshot that could not be read.
void write_json_error(std::ostream& out, const std::string& name, const ReadError& error);

}  // namespace inspect
