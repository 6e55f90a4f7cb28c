/*
 * Turns export requests into the files each one writes, so the same list serves the overwrite
 * check and the final report. The check writes nothing and must come before the exports, which do
 * not repeat it. Each export then runs in turn, and its result is recorded.
 */
#include "inspect/export_run.hpp"

#include <iostream>

#include "inspect/same_file.hpp"

namespace inspect {

namespace {

// Starts as not written with no error; any format but lammps counts as xyz, whose target is the
// file itself.
ExportOutcome outcome_of(const ExportRequest& e) {
  if (e.format == ExportFormat::lammps) {
    return {"lammps", {lammps_input_path(e.target), lammps_data_path(e.target)}, false, ""};
  }
  return {"xyz", {e.target}, false, ""};
}

}  // namespace

std::optional<std::string> export_clash(const std::vector<ExportRequest>& exports, const std::string& snapFile) {
  for (const ExportRequest& e : exports) {
    ExportOutcome o = outcome_of(e);
    for (const std::string& file : o.files) {
      // Compares the files to be written, not the target, because a lammps target is a folder.
      if (same_file(file, snapFile)) {
        return "--export " + o.format + " " + e.target + ": " + file +
               " is the snapshot being read; it would be overwritten";
      }
    }
  }
  return std::nullopt;
}

// Returns one outcome per request, in order; a failure is recorded and later exports still run.
// Only lammps uses `step`.
std::vector<ExportOutcome> export_all(const std::vector<ExportRequest>& exports, double step,
                                      const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, bool announce) {
  std::vector<ExportOutcome> outcomes;
  for (const ExportRequest& e : exports) {
    ExportOutcome o = outcome_of(e);
    std::optional<std::string> problem = e.format == ExportFormat::lammps
                                             ? export_lammps(e.target, snap, d, step)
                                             : export_xyz(e.target, snap, d);
    if (problem) {
      o.error = *problem;
      std::cerr << "ringinspect: cannot export " << o.format << " " << e.target << ": " << *problem
                << '\n';
    } else {
      o.written = true;
      if (announce) {
        std::cout << o.format << ":";
        for (const std::string& file : o.files) std::cout << ' ' << file;
        std::cout << '\n';
      }
    }
    outcomes.push_back(std::move(o));
  }
  return outcomes;
}

}  // namespace inspect
