#pragma once
// ringinspect's results as one JSON document, for scripts and sweeps: totals, the frame, the
// per-circle table with its physical units, warnings, problems, the verdict, the forecast when
// one ran, and the exit status with its meaning. Numbers are written with enough digits to be
// read back to the same double; values that are not finite numbers are written as null.
// docs/ringinspect.md describes every field. The document is built in json.cpp, the forecast's
// part in forecast/json.cpp: the two files of the program that compile the JSON library.
#include <ostream>
#include <string>
#include <vector>

#include "forecast/ensemble.hpp"
#include "forecast/forecast.hpp"
#include "inspect/exports.hpp"
#include "inspect/picture_file.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/record_reader.hpp"
#include "snapshot/snapshot.hpp"

namespace ringinspect {

// `forecast`, when given, goes in as the field "forecast", after the verdict; `ensemble`, when
// given, as the forecast's field "ensemble".
void write_json(std::ostream& out, const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                const std::vector<inspect::PictureOutcome>& pictures, int exitStatus,
                const std::vector<inspect::ExportOutcome>& exports = {},
                const forecast::Forecast* forecast = nullptr, const forecast::Ensemble* ensemble = nullptr);

// The document for a snapshot that could not be read.
void write_json_error(std::ostream& out, const std::string& name, const snapshot::ReadError& error);

}  // namespace ringinspect
