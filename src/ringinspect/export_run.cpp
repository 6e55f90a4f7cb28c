/*
 * Refuses exports that would land on the snapshot, and writes the exports with one outcome for
 * each. Both steps take the file names from outcome_of, so the files checked are the files
 * reported. A failed export does not stop the ones after it: its problem goes to standard error
 * and into its outcome.
 */
#include "ringinspect/export_run.hpp"

#include <iostream>

#include "ringinspect/same_file.hpp"
#include "snapshot/text_form.hpp"

namespace ringinspect {

namespace {

// The outcome starts as neither written nor failed; export_all then sets `written` or `error`.
inspect::ExportOutcome outcome_of(const ExportRequest& e) {
  if (e.format == ExportFormat::lammps) {
    return {"lammps", {inspect::lammps_input_path(e.target), inspect::lammps_data_path(e.target)}, false, ""};
  }
  return {"xyz", {e.target}, false, ""};
}

}  // namespace

std::optional<std::string> export_clash(const std::vector<ExportRequest>& exports, const std::string& snapFile) {
  for (const ExportRequest& e : exports) {
    inspect::ExportOutcome o = outcome_of(e);
    for (const std::string& file : o.files) {
      // Each file is compared rather than the target, because a LAMMPS target is a folder and the
      // snapshot could be one of the two files inside it.
      if (lands_on(file, snapFile)) {
        return "--export " + o.format + " " + snapshot::terminal_text(e.target) + ": " + snapshot::terminal_text(file) +
               " is the snapshot being read; it would be overwritten";
      }
    }
  }
  return std::nullopt;
}

std::vector<inspect::ExportOutcome> export_all(const std::vector<ExportRequest>& exports,
                                               double step, const snapshot::Snapshot& snap,
                                               const snapshot::Diagnostics& d,
                                               std::ostream* announce) {
  std::vector<inspect::ExportOutcome> outcomes;
  for (const ExportRequest& e : exports) {
    inspect::ExportOutcome o = outcome_of(e);
    std::optional<std::string> problem = e.format == ExportFormat::lammps
                                             ? inspect::export_lammps(e.target, snap, d, step)
                                             : inspect::export_xyz(written_path(e.target), snap, d);
    if (problem) {
      o.error = *problem;
      std::cerr << "ringinspect: cannot export " << o.format << " " << shown_output(e.target)
                << ": " << snapshot::terminal_text(*problem) << '\n';
    } else {
      o.written = true;
      if (announce) {
        *announce << o.format << ":";
        for (const std::string& file : o.files) *announce << ' ' << shown_output(file);
        *announce << '\n';
      }
    }
    // Added after a failure too, so the outcomes match the requests in number and order.
    outcomes.push_back(std::move(o));
  }
  return outcomes;
}

}  // namespace ringinspect
