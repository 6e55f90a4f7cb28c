/*
 * Hands each file request of the run to the record formats over one Io, so the stages never deal
 * with units or layouts themselves. Only computed radii build up state here: radius_formed adds
 * them circle by circle to a block that radii_formed finishes, so that call must follow the last
 * radius.
 */
#include "run/folder_files.hpp"

#include "formats/phase_files.hpp"
#include "formats/radii_file.hpp"
#include "formats/snapshot.hpp"

namespace run {

formats::ParameterReading FolderFiles::read_parameters(model::Parameters& par) {
  return formats::read_parameter_file(io_, par);
}

void FolderFiles::report_parameter_failure(const model::Parameters& par) {
  formats::report_parameter_failure(io_, par);
}

void FolderFiles::read_start_phases(model::ModelState& s) { formats::read_start_phases(io_, s); }

void FolderFiles::write_start_phases(const model::ModelState& s) { formats::write_start_phases(io_, s); }

void FolderFiles::read_radii(model::ModelState& s) { formats::read_radii(io_, s); }

void FolderFiles::radius_formed(const model::ModelState& s, std::int64_t I) { radii_block_.add(s, I); }

void FolderFiles::radii_formed() { radii_block_.finish(); }

void FolderFiles::report_unbound_circle(const model::ModelState& s, const model::UnboundCircle& c) {
  formats::report_unbound_circle(io_, s, c);
}

void FolderFiles::write_report_block(const model::ModelState& s) { formats::write_report_block(io_, s); }

void FolderFiles::write_snapshot(const model::ModelState& s) { formats::write_snapshot(io_, s); }

// The files and the model state live only as long as this call. The caller gets the Ending alone;
// whatever else the run produced has gone out through io.
Ending run(recio::Io& io, const model::Evaluation& evaluation) {
  FolderFiles files(io);
  model::ModelState state;
  return run(files, state, evaluation);
}

}  // namespace run
