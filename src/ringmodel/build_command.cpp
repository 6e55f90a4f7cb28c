// `ringmodel build`: a ring model of circles of their own counts about a nucleus of any charge,
// balanced as ringinit balances its circles, written as a snapshot in ringinit's layout (whole
// or not at all) with its radii, periods and energies in physical units.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "builder/build_request.hpp"
#include "builder/model_file.hpp"
#include "builder/ring_build.hpp"
#include "cli/option_values.hpp"
#include "cli/whole_file.hpp"
#include "formats/files.hpp"
#include "formats/snapshot.hpp"
#include "inputs/field_text.hpp"
#include "inputs/warnings.hpp"
#include "model/constants.hpp"
#include "recio/list_writer.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/json_output.hpp"
#include "ringmodel/model_options.hpp"

namespace ringmodel {

namespace {

// What the command line fills in: the shared model options plus those of build alone.
// build_command stores pointers to these fields in the option table, and run_build reads them once
// parsing is done. Charge, balance and margin stay text here and are passed on as text to
// builder::request_of.
struct BuildOptions : inputs::ModelOptions {
  std::string nucleus_charge;
  std::string balance = "first-charge";
  std::string margin = "0.01";
  std::string model_file;
  bool force = false;
  bool json = false;
};

// Each record of the snapshot into the file, ended as ringinit ends it.
class FileRecords : public recio::RecordSink {
 public:
  // Keeps a reference, so the file must outlive this sink; run_build declares both in one block,
  // the file first.
  explicit FileRecords(cli::WholeFile& file) : file_(file) {}
  // Nothing is reported from here when a write fails: run_build learns of it from commit(), after
  // the last record.
  void record(std::string_view chars) override {
    file_.write(chars);
    file_.write("\r\n");
  }

 private:
  cli::WholeFile& file_;
};

// Right-aligns a table cell: "12" at width 6 gets four blanks before it. Text as wide as the
// column or wider comes back whole, so a long number shifts its row rather than losing digits, and
// the unsigned subtraction cannot wrap.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Says the count once when all circles share it and lists the counts otherwise: circles of 2, 2
// and 2 charges take the short form, circles of 2 and 8 give the list "2 + 8". The model must have
// at least one circle, since the short form reads the first.
std::string counts_text(const model::RingModel& m) {
  bool same = true;
  for (const model::RingCircle& c : m.circles) same = same && c.charges == m.circles.front().charges;
  if (same) {
    return inputs::count_of(static_cast<long long>(m.circles.size()), "circle", "circles") + " of " +
           inputs::count_of(m.circles.front().charges, "charge", "charges");
  }
  std::string list;
  // The separator goes before each count but the first, which is known by the list still being
  // empty.
  for (const model::RingCircle& c : m.circles) list += (list.empty() ? "" : " + ") + std::to_string(c.charges);
  return inputs::count_of(static_cast<long long>(m.circles.size()), "circle", "circles") + " of " + list + " charges";
}

// The switch has no default label, so a compiler that warns about switches can point at an
// enumerator added later; the empty return after it serves values outside the enumeration.
std::string_view radii_words(builder::RadiiRule r) {
  switch (r) {
    case builder::RadiiRule::given:
      return "radii as given";
    case builder::RadiiRule::computed:
      return "computed radii";
    case builder::RadiiRule::bohr:
      return "Bohr's radii";
    case builder::RadiiRule::design:
      return "designed radii";
  }
  return "";
}

// Called only after the snapshot is committed, so its "wrote" holds. It fills standard output and
// is the alternative to the JSON report, never printed beside it.
void write_report(const builder::BuildRequest& request, const builder::BuiltModel& b, const std::string& snapshot) {
  const model::ModelState& s = b.state;
  std::cout << "ringmodel build: wrote " << snapshot << ": " << counts_text(request.model)
            << " about a nucleus of charge " << inputs::shortest(s.qZ) << ", " << radii_words(request.radii) << ", "
            << (s.par.iPhs == 1 ? "start phases zero" : "start phases as asked") << ", balanced "
            << (request.balance == builder::Balance::averaged
                    ? "on the pull averaged over the other circles' relative phase"
                    : "on the first charge of each circle")
            << "\n\n";
  // The column widths of this heading are 6, 9, 13, 13, 14, 14, 14 and 17, the same as the
  // padded() widths in the row below; change one and the other must follow.
  std::cout << "circle  charges  radius [R0]  radius [a0]   period [fs]   speed [m/s]  removal [eV]  ionisation [eV]\n";
  for (std::size_t j = 0; j < b.circles.size(); ++j) {
    const builder::CircleFigures& c = b.circles[j];
    // A NaN marks a figure that was not formed, and is shown as a dash.
    const std::string removal = std::isnan(c.removal) ? "-" : inputs::printed("%.6g", c.removal);
    // The unbound ion is tested first, so that case gets its words whatever the ionisation figure
    // holds.
    const std::string ionisation = !c.ionBound                ? "ion unbound"
                                   : std::isnan(c.ionisation) ? "-"
                                                              : inputs::printed("%.6g", c.ionisation);
    // Circles are numbered from 1 for the reader. The radius appears twice, as R and as metres
    // over the Bohr radius; the period is held in seconds, so 2e-15 prints as 2 fs.
    std::cout << padded(std::to_string(j + 1), 6) << padded(std::to_string(c.charges), 9)
              << padded(inputs::printed("%.7g", c.R), 13)
              << padded(inputs::printed("%.7g", c.metres / builder::si::kBohrRadius), 13)
              << padded(inputs::printed("%.7g", c.period / 1e-15), 14) << padded(inputs::printed("%.6e", c.speed), 14)
              << padded(removal, 14) << padded(ionisation, 17) << "\n";
  }
  if (b.energies) {
    // The binding energy is the total with its sign turned: a total of -50 eV is a binding energy
    // of 50 eV.
    std::cout << "\ntotal energy E = T + U = " << inputs::printed("%.7g", b.total)
              << " eV (T = " << inputs::printed("%.7g", b.kinetic)
              << " eV, U = " << inputs::printed("%.7g", b.potential) << " eV): binding energy "
              << inputs::printed("%.7g", -b.total) << " eV\n";
    std::cout << "removal: the energy to take one charge of the circle to infinity with every other particle held in\n"
                 "  place, -(T + q phi) of that charge, as ringinspect reports it. Below 0, that one charge could\n"
                 "  leave with the others held; a circle can be bound (the net pull on its charges points inward,\n"
                 "  nZ - As > 0) and still have it below 0\n"
                 "ionisation: the energy of the ion without one charge of the circle, the rest balanced anew, less\n"
                 "  that of the model: the ionisation energy this model predicts\n";
  } else {
    std::cout << "\nenergies: not formed for " << s.nP
              << " particles (the pair sums of the model and of its ions would take too long); "
                 "ringinspect "
              << snapshot << " gives the removal energies\n";
  }
}

// Forms the request, builds the model in memory, writes the snapshot and reports last, so standard
// output says nothing of a snapshot that was not written. Each failure leaves as a cli::Error; the
// one status returned is kClean.
int run_build(const BuildOptions& o) {
  builder::BuildRequest request;
  std::string snapshot;
  // With a model file, the typed model options are not looked at: of the options, only the
  // snapshot name, force and json still count.
  if (!o.model_file.empty()) {
    builder::ModelFile file = builder::read_model_file(o.model_file);
    request = std::move(file.request);
    // A snapshot name given on the command line wins over the one in the model file.
    snapshot = o.snapshot_given ? o.text[formats::record::kSnapFile] : file.snapshot;
  } else {
    builder::TypedModel line;
    line.options = &o;
    line.nucleus_charge = o.nucleus_charge;
    line.balance = o.balance;
    line.margin = o.margin;
    builder::BuiltRequest built = builder::request_of(line);
    request = std::move(built.request);
    snapshot = built.snapshot;
    // Notes go to standard error, which leaves standard output to the report and keeps the JSON
    // parseable.
    for (const std::string& note : built.notes) std::cerr << "ringmodel build: note: " << note << "\n";
  }
  std::error_code unknown;
  // An early look, so that a name already taken is refused before the model is computed. The
  // error_code form does not throw: a path that cannot be examined counts as absent here, and the
  // write then meets the trouble.
  if (!o.force && std::filesystem::exists(snapshot, unknown)) {
    throw cli::Error(cli::Failure::output, snapshot + " exists; give --force to replace it");
  }
  const builder::BuildOutcome outcome = builder::build_ring_model(request);
  // A model that cannot be built ends here, before any file is opened.
  if (const auto* why = std::get_if<builder::NotBuilt>(&outcome)) {
    throw cli::Error(cli::Failure::usage, builder::not_built_message(request, *why));
  }
  const builder::BuiltModel& built = std::get<builder::BuiltModel>(outcome);
  {
    // The file may have appeared while the model was computed, so the rule about existing files is
    // handed to the writer as well. The block ends the file's life before the report starts.
    cli::WholeFile file(snapshot, o.force ? cli::Existing::replace : cli::Existing::keep);
    // If the file is in error from the start, no records are formed; commit() below still runs and
    // gives the reason.
    if (!file.error()) {
      FileRecords records(file);
      formats::snapshot_records(records, built.state);
    }
    if (const std::optional<cli::FileError> error = file.commit()) {
      if (error->exists) throw cli::Error(cli::Failure::output, snapshot + " exists; give --force to replace it");
      throw cli::Error(cli::Failure::output, "cannot write " + snapshot + ": " + error->reason + "; nothing written");
    }
  }
  if (o.json) {
    std::cout << build_json(request, built, snapshot) << "\n";
  } else {
    write_report(request, built, snapshot);
  }
  return kClean;
}

}  // namespace

// The option table holds raw pointers into the shared options object. The run function captures
// the shared_ptr by value, which keeps those fields alive after this function returns, for as long
// as the command is kept.
cli::Command build_command() {
  auto o = std::make_shared<BuildOptions>();
  cli::Command cmd;
  cmd.name = "build";
  cmd.summary = "build a ring model of circles of their own counts about any nucleus, and write its snapshot";
  add_model_options(cmd, o, OptionsFor::build);
  // Appended rather than assigned, so the options that add_model_options put in the list stay
  // there.
  cmd.options.push_back({.names = "--nucleus-charge",
                         .help = "charge of the nucleus, in elementary charges (default: the number of circle "
                                 "charges, a neutral model)",
                         .placeholder = "Z",
                         .text = &o->nucleus_charge});
  cmd.options.push_back({.names = "--balance",
                         .help = "first-charge: the pull on the first charge of each circle, as ringinit balances; "
                                 "averaged: the other circles' pull averaged over their relative phase",
                         .text = &o->balance,
                         .choices = {"first-charge", "averaged"},
                         .show_default = true});
  cmd.options.push_back({.names = "--margin",
                         .help = "with --radii design: the least net pull qZ - As of every circle",
                         .placeholder = "M",
                         .text = &o->margin,
                         .show_default = true});
  cmd.options.push_back({.names = "--model",
                         .help = "the model from a model file (TOML) instead of the options above; --snapshot, "
                                 "--force and --json still apply",
                         .placeholder = "FILE",
                         .text = &o->model_file});
  cmd.options.push_back({.names = "--force", .help = "replace the snapshot if it exists", .flag = &o->force});
  cmd.options.push_back({.names = "--json", .help = "the report as JSON on standard output", .flag = &o->json});
  cmd.footer =
      "The model is balanced as ringinit balances its circles, and written in ringinit's snapshot\n"
      "layout: the same records, units and centre-of-mass frame. For circles of one count of\n"
      "electrons about a nucleus of their charge, the snapshot is the one ringinit writes from the\n"
      "file `ringmodel new` makes with the same options, byte for byte. The snapshot is written\n"
      "whole or not at all. The report gives each circle's radius, period, speed, the removal\n"
      "energy of one of its charges with every other particle frozen and the ionisation energy of\n"
      "the model, and the total energy, in physical units (docs/models.md).\n"
      "Exit status: 0 built and written; 2 not written (a bad option, value or model file, a circle\n"
      "that is not bound, a snapshot that exists or cannot be written).";
  cmd.run = [o](const std::vector<std::string>&) { return run_build(*o); };
  return cmd;
}

}  // namespace ringmodel
