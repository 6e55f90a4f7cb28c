#pragma once
// The exports asked for on the command line: refused before anything is read when one would
// land on the snapshot, written after the checks.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "inspect/exports.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace ringinspect {

enum class ExportFormat { lammps, xyz };

struct ExportRequest {
  ExportFormat format = ExportFormat::lammps;
  std::string target;  // the folder (lammps) or the file (xyz)
};

// Why an export would overwrite the snapshot `snapFile`, when one would.
std::optional<std::string> export_clash(const std::vector<ExportRequest>& exports, const std::string& snapFile);

// Writes every export asked for ("-" for the XYZ file: standard output); `step` is the LAMMPS
// time step in tU (0: its own choice); `announce`, when given, is told the files written.
std::vector<inspect::ExportOutcome> export_all(const std::vector<ExportRequest>& exports,
                                               double step, const snapshot::Snapshot& snap,
                                               const snapshot::Diagnostics& d,
                                               std::ostream* announce);

}  // namespace ringinspect
