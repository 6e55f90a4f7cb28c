// `ringmodel new`: a complete parameter file from a few options. Every value is written so that
// ringinit reads back exactly the value given; one that its field cannot hold is refused with
// what would be read instead. The file is read back with ringinit's reader before it is kept,
// and it is written whole or not at all.
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/option_values.hpp"
#include "cli/whole_file.hpp"
#include "formats/files.hpp"
#include "formats/parameters.hpp"
#include "inputs/field_text.hpp"
#include "inputs/new_model.hpp"
#include "inputs/run_names.hpp"
#include "recio/status.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/model_options.hpp"
#include "ringmodel/value_warnings.hpp"

namespace ringmodel {

namespace {

namespace record = formats::record;

// The options as typed: the model's (inputs/model_values.hpp), and where the file goes.
struct NewOptions : inputs::ModelOptions {
  std::string output = "KoVaLmp2.dat";
  bool force = false;
};

// The files every run has by their fixed names. A radii file or snapshot named as one of them
// leaves a parameter file that gives no snapshot, or replaces that file, with one start-phase
// option or the other: `new` refuses it whatever the options, where `check` judges the file
// as it stands.
void refuse_fixed_names(const inputs::RunNames& names, const std::filesystem::path& folder) {
  const std::pair<std::string_view, const char*> fixed[] = {{formats::kParameterFile, "the parameter file"},
                                                            {formats::kReportFile, "the report file"},
                                                            {formats::kPhaseInputFile, "the phase input file"},
                                                            {formats::kPhaseOutputFile, "the phase output file"}};
  const auto refuse = [&](const inputs::RunName& n, int number, const char* what) {
    if (!n.used || n.name.empty()) return;
    const std::filesystem::path path = (folder / n.name).lexically_normal();
    for (const auto& [name, role] : fixed) {
      const std::filesystem::path other = (folder / std::string(name)).lexically_normal();
      std::error_code ec;
      if (path != other && !std::filesystem::equivalent(path, other, ec)) continue;
      const inputs::Warning w =
          inputs::field_error(number, std::string("the ") + what + " " + inputs::in_quotes(n.name) + " is " + role +
                                          ", a file of every run. Give it a name of its own");
      throw cli::Error(cli::Failure::usage, inputs::describe(w) + "; nothing written");
    }
  };
  refuse(names.radii, record::kRadFile, "radii file");
  refuse(names.snapshot, record::kSnapFile, "snapshot file");
}

std::string summary(const model::Parameters& p) {
  std::string s = inputs::count_of(p.nC, "circle", "circles") + " of " + inputs::count_of(p.nQ, "charge", "charges") +
                  ", nA = " + std::to_string(p.nA);
  const std::string radii = inputs::file_name(p.radFile);
  s += p.iRad != 1       ? ", computed radii"
       : radii.empty() ? ", radii from the file ringinit's command line names"
                       : ", radii from " + radii;
  s += p.iPhsFile == 1 ? ", start phases from KoVaCfi0.dat" : p.iPhs == 1 ? ", start phases zero" : ", alternating start phases";
  const std::string snap = inputs::file_name(p.snapFile);
  s += snap.empty() ? ", snapshot name from ringinit's command line" : ", snapshot " + snap;
  return s;
}

// The run's names as ringinit's command line gives them for the blank records: those too long
// for their record, as given, and a placeholder for one left blank on purpose.
std::string command_names(const inputs::NewModel& m) {
  const bool radii_blank = m.par.iRad == 1 && inputs::file_name(m.par.radFile).empty();
  const bool snapshot_blank = inputs::file_name(m.par.snapFile).empty();
  if (!radii_blank && !snapshot_blank) return {};
  const std::string radii = !radii_blank ? "" : m.radii_argument.empty() ? "RADII" : m.radii_argument;
  const std::string snapshot = !snapshot_blank ? "" : m.snapshot_argument.empty() ? "SNAPSHOT" : m.snapshot_argument;
  return inputs::ringinit_command(radii, snapshot);
}

int make_file(const NewOptions& o) {
  const inputs::NewModel model = inputs::new_model(o);
  const std::vector<std::string> lines = inputs::new_model_lines(model, o);
  const model::Parameters& par = model.par;
  // The folder the file goes to is where ringinit will run on it.
  std::filesystem::path folder = std::filesystem::path(o.output).parent_path();
  if (folder.empty()) folder = ".";
  inputs::RunNames names = inputs::run_names(par, {});
  if (!model.radii_argument.empty()) names.radii = {true, true, model.radii_argument};
  if (!model.snapshot_argument.empty()) names.snapshot = {true, true, model.snapshot_argument};
  std::vector<inputs::Warning> warnings = value_warnings(par, folder, &names);
  const std::filesystem::path phases = (folder / std::string(formats::kPhaseInputFile)).lexically_normal();
  if (par.iPhsFile == 1 && !std::filesystem::exists(phases)) {
    warnings.push_back(
        inputs::field_warning(record::kIPhsFile, "the phase input file " + phases.string() +
                                                     " does not exist: write it (one record \"I phi(I,1)\" per "
                                                     "circle) before the run, or ringinit creates it empty and "
                                                     "ends with run-time error F6501"));
  }
  for (const inputs::Warning& w : warnings) {
    if (!w.error) continue;
    throw cli::Error(cli::Failure::usage, inputs::describe(w) + "; nothing written");
  }
  refuse_fixed_names(names, folder);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  const cli::Existing existing = o.force ? cli::Existing::replace : cli::Existing::keep;
  if (const std::optional<cli::FileError> error = cli::write_whole_file(o.output, text, existing)) {
    if (error->exists) throw cli::Error(cli::Failure::output, o.output + " exists; give --force to replace it");
    throw cli::Error(cli::Failure::output, "cannot write " + o.output + ": " + error->reason + "; nothing written");
  }
  std::cout << "ringmodel new: wrote " << o.output << ": " << summary(par) << "\n";
  for (const std::string& note : model.notes) std::cout << "note: " << note << "\n";
  if (const std::string command = command_names(model); !command.empty()) {
    std::cout << "note: a record of at most 12 characters cannot hold ";
    std::cout << (model.radii_argument.empty() && model.snapshot_argument.empty() ? "a name left blank"
                                                                                  : "a longer name");
    std::cout << ": the record is blank, and ringinit takes the name from its command line, the radii file's "
                 "first: "
              << command << " (or: ringmodel run " << folder.string() << command.substr(8) << ")\n";
  }
  for (const inputs::Warning& w : warnings) std::cout << "warning: " << inputs::describe(w) << "\n";
  return warnings.empty() ? kClean : kWarnings;
}

}  // namespace

cli::Command new_command() {
  auto o = std::make_shared<NewOptions>();
  cli::Command cmd;
  cmd.name = "new";
  cmd.summary = "write a complete parameter file, every value at its columns behind a label";
  add_model_options(cmd, o, OptionsFor::new_file);
  cmd.options.push_back({.names = "-o,--output",
                         .help = "the file to write",
                         .placeholder = "FILE",
                         .text = &o->output,
                         .show_default = true});
  cmd.options.push_back({.names = "--force", .help = "replace the file if it exists", .flag = &o->force});
  cmd.footer =
      "Without options the file is the bundled default example. A value its field cannot hold\n"
      "unchanged (more significant digits than the field has room for) is refused with what\n"
      "ringinit would read instead; a name longer than 12 characters leaves its record blank, and\n"
      "the command that gives it on ringinit's command line is printed. The file is written whole\n"
      "or not at all: a write that fails leaves no file, or the old one as it was.\n"
      "Exit status: 0 written; 1 written, with warnings about its values; 2 not written (a bad\n"
      "option or value, an output of the run that names an input, a snapshot ringinit cannot\n"
      "create, the file exists, it cannot be written).";
  cmd.run = [o](const std::vector<std::string>&) { return make_file(*o); };
  return cmd;
}

}  // namespace ringmodel
