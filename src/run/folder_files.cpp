/*
 * Passes each file step of a run on to the function that does it, all on one shared io_, while
 * radii_block_ takes the computed radii one by one until radii_formed ends the block.
 */
#include "run/folder_files.hpp"

#include "model/phase_files.hpp"
#include "model/radii_file.hpp"
#include "particles/particles.hpp"

namespace run {

ParameterReading FolderFiles::read_parameters(model::Parameters& par) { return read_parameter_file(io_, par); }

// The run:: is needed: inside the class the bare name would find this one-argument member, not the
// function that takes io_.
void FolderFiles::report_parameter_failure(const model::Parameters& par) { run::report_parameter_failure(io_, par); }

void FolderFiles::read_start_phases(model::ModelState& s) { model::read_start_phases(io_, s); }

void FolderFiles::write_start_phases(const model::ModelState& s) { model::write_start_phases(io_, s); }

void FolderFiles::read_radii(model::ModelState& s) { model::read_radii(io_, s); }

void FolderFiles::radius_formed(const model::ModelState& s, std::int64_t I) { radii_block_.add(s, I); }

void FolderFiles::radii_formed() { radii_block_.finish(); }

void FolderFiles::report_unbound_circle(const model::ModelState& s, const model::UnboundCircle& c) {
  model::report_unbound_circle(io_, s, c);
}

void FolderFiles::write_report_block(const model::ModelState& s) { model::write_report_block(io_, s); }

void FolderFiles::write_snapshot(const model::ModelState& s) { particles::write_snapshot(io_, s); }

}  // namespace run
