// `ringmodel new`: a complete parameter file from a few options. Every value is written so that
// ringinit reads back exactly the value given; one that its field cannot hold is refused with
// what would be read instead. The file is read back with ringinit's reader before it is kept,
// and it is written whole or not at all.
#include <array>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "cli/option_values.hpp"
#include "cli/whole_file.hpp"
#include "recio/status.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/parameter_lines.hpp"
#include "ringmodel/value_warnings.hpp"
#include "run/parameters.hpp"

namespace ringmodel {

namespace {

namespace record = run::record;

// The options as typed: one text per record that an option sets, each starting as the table's
// default (the bundled default example).
struct NewOptions {
  NewOptions() {
    for (const run::ParameterRecord& rec : run::parameter_records()) text[rec.number] = rec.default_text;
    text[record::kRadFile].clear();  // no radii file: computed radii
  }
  std::array<std::string, run::kParameterRecords + 1> text;
  std::string phases = "alternate";
  bool snapshot_given = false;
  std::string output = "KoVaLmp2.dat";
  bool force = false;
};

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// The records whose option gives the value's text as it stands.
bool plain_option(const run::ParameterRecord& rec) {
  return !rec.option.empty() && rec.number != record::kRadFile && rec.number != record::kIPhs &&
         rec.number != record::kIPhsFile && rec.number != record::kSnapFile;
}

std::int64_t least(int number) {
  if (number == record::kNC || number == record::kNQ) return 1;
  if (number == record::kNA) return 0;
  return std::numeric_limits<std::int32_t>::min();
}

model::Parameters parameters_of(const NewOptions& o) {
  model::Parameters p = run::default_parameters();
  for (const run::ParameterRecord& rec : run::parameter_records()) {
    const std::string& text = o.text[rec.number];
    if (!plain_option(rec) || (rec.number == record::kNA && text.empty())) continue;
    const std::string option(rec.option);
    if (rec.kind == run::ValueKind::Integer) {
      p.*rec.integer = cli::integer_value(option, text, least(rec.number), kMaxCount);
    } else {
      p.*rec.real = cli::real_value(option, text);
    }
  }
  const std::int64_t nZ = static_cast<std::int64_t>(p.nC) * p.nQ;
  if (nZ + 1 > kMaxCount) {
    throw cli::Error(cli::Failure::usage, "--circles " + o.text[record::kNC] + " --charges " + o.text[record::kNQ] +
                                              ": " + std::to_string(nZ + 1) +
                                              " particles are more than a 32-bit count can number");
  }
  if (o.text[record::kNA].empty()) p.nA = static_cast<std::int32_t>(std::min<std::int64_t>(2 * nZ, kMaxCount));
  const std::string& radii = o.text[record::kRadFile];
  p.iRad = radii.empty() ? 0 : 1;
  if (!radii.empty()) p.radFile = name_value(record::kRadFile, radii);
  p.iPhs = o.phases == "zero" ? 1 : 0;
  p.iPhsFile = o.phases == "file" ? 1 : 0;
  std::string snapshot = o.text[record::kSnapFile];
  if (!o.snapshot_given) {
    snapshot = "ring" + std::to_string(p.nC) + "x" + std::to_string(p.nQ) + ".snap";
    if (snapshot.size() > model::kNameWidth) snapshot = "ring.snap";
  }
  p.snapFile = name_value(record::kSnapFile, snapshot);
  return p;
}

// Reads the lines back as ringinit will and names the first record that would not give the
// value meant; an empty text when every record does.
std::string read_back_difference(const std::vector<std::string>& lines, const model::Parameters& meant) {
  std::size_t next = 0;
  const run::RecordSource source = [&](std::string& line) {
    if (next >= lines.size()) return recio::err::kEndOfFile;
    line = lines[next++];
    return 0;
  };
  model::Parameters read;
  const run::ParameterReading reading = run::read_parameter_records(source, read);
  if (!reading.ok()) return "record " + std::to_string(reading.record) + " cannot be read back";
  for (const run::ParameterRecord& rec : run::parameter_records()) {
    const bool same = rec.integer ? read.*rec.integer == meant.*rec.integer
                      : rec.real  ? read.*rec.real == meant.*rec.real
                                  : read.*rec.name == meant.*rec.name;
    if (!same) return "record " + std::to_string(rec.number) + " reads back another value";
  }
  return {};
}

std::string summary(const model::Parameters& p) {
  std::string s = std::to_string(p.nC) + " circles of " + std::to_string(p.nQ) + " charges, nA = " + std::to_string(p.nA);
  s += p.iRad == 1 ? ", radii from " + file_name(p.radFile) : ", computed radii";
  s += p.iPhsFile == 1 ? ", start phases from KoVaCfi0.dat" : p.iPhs == 1 ? ", start phases zero" : ", alternating start phases";
  const std::string snap = file_name(p.snapFile);
  s += snap.empty() ? ", snapshot name from ringinit's command line" : ", snapshot " + snap;
  return s;
}

int make_file(const NewOptions& o) {
  model::Parameters par;
  std::vector<std::string> lines;
  try {
    par = parameters_of(o);
    lines = parameter_lines(par);
  } catch (const FieldProblem& e) {
    throw cli::Error(cli::Failure::usage, std::string(run::parameter_record(e.record).option) + ": " + e.what());
  }
  if (const std::string difference = read_back_difference(lines, par); !difference.empty()) {
    throw cli::Error(cli::Failure::output, "internal error: " + difference + "; nothing written");
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  const cli::Existing existing = o.force ? cli::Existing::replace : cli::Existing::keep;
  if (const std::optional<cli::FileError> error = cli::write_whole_file(o.output, text, existing)) {
    if (error->exists) throw cli::Error(cli::Failure::output, o.output + " exists; give --force to replace it");
    throw cli::Error(cli::Failure::output, "cannot write " + o.output + ": " + error->reason + "; nothing written");
  }
  std::cout << "ringmodel new: wrote " << o.output << ": " << summary(par) << "\n";
  const std::vector<Warning> warnings = value_warnings(par);
  for (const Warning& w : warnings) std::cout << "warning: " << describe(w) << "\n";
  return warnings.empty() ? kClean : kWarnings;
}

}  // namespace

cli::Command new_command() {
  auto o = std::make_shared<NewOptions>();
  cli::Command cmd;
  cmd.name = "new";
  cmd.summary = "write a complete parameter file, every value at its columns behind a label";
  for (const run::ParameterRecord& rec : run::parameter_records()) {
    const std::string option(rec.option), placeholder(rec.placeholder);
    if (plain_option(rec)) {
      std::string help(rec.label);
      if (rec.number == record::kNA) help += " (default 2 x nC x nQ)";
      cmd.options.push_back({.names = option,
                             .help = help,
                             .placeholder = placeholder,
                             .text = &o->text[rec.number],
                             .show_default = !rec.default_text.empty()});
    } else if (rec.number == record::kRadFile) {
      cmd.options.push_back({.names = option,
                             .help = "read the radii from FILE (at most 12 characters) instead of computing them",
                             .placeholder = placeholder,
                             .text = &o->text[rec.number]});
    } else if (rec.number == record::kIPhs) {
      cmd.options.push_back({.names = option,
                             .help = "start phases: alternate, zero, or file (read KoVaCfi0.dat)",
                             .text = &o->phases,
                             .choices = {"alternate", "zero", "file"},
                             .show_default = true});
    } else if (rec.number == record::kSnapFile) {
      cmd.options.push_back({.names = option,
                             .help = "snapshot file name, at most 12 characters; \"\" leaves the record blank for "
                                     "ringinit's command-line argument (default ring<nC>x<nQ>.snap, or ring.snap when "
                                     "that is longer)",
                             .placeholder = placeholder,
                             .text = &o->text[rec.number],
                             .given = [o] { o->snapshot_given = true; }});
    }
  }
  cmd.options.push_back({.names = "-o,--output",
                         .help = "the file to write",
                         .placeholder = "FILE",
                         .text = &o->output,
                         .show_default = true});
  cmd.options.push_back({.names = "--force", .help = "replace the file if it exists", .flag = &o->force});
  cmd.footer =
      "Without options the file is the bundled default example. A value its field cannot hold\n"
      "unchanged (more significant digits than the field has room for, a name longer than 12\n"
      "characters) is refused with what ringinit would read instead. The file is written whole\n"
      "or not at all: a write that fails leaves no file, or the old one as it was.\n"
      "Exit status: 0 written; 1 written, with warnings about its values; 2 not written (a bad\n"
      "option or value, the file exists, it cannot be written).";
  cmd.run = [o](const std::vector<std::string>&) { return make_file(*o); };
  return cmd;
}

}  // namespace ringmodel
