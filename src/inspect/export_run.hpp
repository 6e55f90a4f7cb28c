#pragma once
// The exports asked for on the command line: refused before anything is read when one would
// land on the snapshot, written after the checks.
#include <optional>
#include <string>
#include <vector>

#include "inspect/command_line.hpp"
#include "inspect/diagnostics.hpp"
#include "inspect/exports.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

// Why an export would overwrite the snapshot, when one would.
std::optional<std::string> export_clash(const Arguments& args);

// Writes every export asked for; `announce` names the files written on standard output.
std::vector<ExportOutcome> export_all(const Arguments& args, const Snapshot& snap,
                                      const Diagnostics& d, bool announce);

}  // namespace inspect
