#pragma once
// ringinit's files: the run's reads and writes on the units of the current folder, through the
// record layer, and ringinit's run on them.
#include "formats/report.hpp"
#include "run/run.hpp"

namespace run {

class FolderFiles : public RunFiles {
 public:
  explicit FolderFiles(recio::Io& io) : io_(io), radii_block_(io) {}

  formats::ParameterReading read_parameters(model::Parameters& par) override;
  void report_parameter_failure(const model::Parameters& par) override;
  void read_start_phases(model::ModelState& s) override;
  void write_start_phases(const model::ModelState& s) override;
  void read_radii(model::ModelState& s) override;
  void radius_formed(const model::ModelState& s, std::int64_t I) override;
  void radii_formed() override;
  void report_unbound_circle(const model::ModelState& s, const model::UnboundCircle& c) override;
  void write_report_block(const model::ModelState& s) override;
  void write_snapshot(const model::ModelState& s) override;

 private:
  recio::Io& io_;
  formats::RadiiBlock radii_block_;  // computed radii, shown in the report file as they are formed
};

// ringinit's run: the files of the current folder through `io`.
Ending run(recio::Io& io, const model::Evaluation& evaluation = {});

}  // namespace run
