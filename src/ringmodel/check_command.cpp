// `ringmodel check [FILE] [--json | --get VARIABLE]`: the table of records, the warnings and the
// outcome, for a person on standard output, or as one JSON object for a script, or one value.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "formats/parameters.hpp"
#include "inputs/field_text.hpp"
#include "inputs/run_names.hpp"
#include "recio/file_names.hpp"
#include "ringmodel/check.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/json_output.hpp"

namespace ringmodel {

namespace {

struct CheckOptions {
  std::string file = "KoVaLmp2.dat";
  bool json = false;
  std::string get;  // --get VARIABLE: that record's value alone
};

// The variables a record is read into, in record order: what --get takes.
std::vector<std::string> variables() {
  std::vector<std::string> names;
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    if (!rec.discarded()) names.emplace_back(rec.variable);
  }
  return names;
}

// --get: the value of one record as ringinit reads it, alone on its line, for a script; a
// name as ringinit opens it (without its blanks, its bytes as they stand). A file or a record
// that cannot be read is an error, said on standard error.
int print_value(const CheckOptions& options, const std::vector<std::string>& args) {
  const CheckReport report = check_parameter_file(options.file, args, false);
  if (report.unreadable) throw cli::Error(cli::Failure::input, options.file + ": " + *report.unreadable);
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    if (rec.variable != options.get) continue;
    const formats::RecordReading* read = report.reading.find(rec.number);
    if (read == nullptr || read->status != 0) {
      throw cli::Error(cli::Failure::input, options.file + ": " + formats::record_name(rec.number) + " cannot be read" +
                                                (read == nullptr ? std::string() : ": " + failure_text(*read)));
    }
    std::cout << (rec.kind == formats::ValueKind::Name ? inputs::file_name(report.par.*rec.name)
                                                       : inputs::value_text(rec, report.par))
              << "\n";
    return kClean;
  }
  throw cli::Error(cli::Failure::usage, "--get " + options.get + ": no record holds that variable");
}

void print_text(const CheckReport& r) {
  std::cout << "ringmodel check: " << r.file.string() << "\n";
  std::cout << record_heading() << "\n";
  for (const formats::RecordReading& rec : r.reading.records) std::cout << record_line(rec, r.par) << "\n";
  for (const formats::RecordReading& rec : r.reading.records) {
    if (rec.status == 0 || (!rec.present && rec.number != r.reading.record)) continue;
    std::string text = failure_text(rec);
    if (rec.number == r.reading.record) text += ": ringinit stops reading here and ends with *01";
    std::cout << "error: " << inputs::describe(inputs::field_warning(rec.number, text)) << "\n";
  }
  for (const std::string& line : inputs::names_lines(r.names)) std::cout << "name: " << line << "\n";
  for (const inputs::Warning& w : r.warnings) std::cout << inputs::severity(w) << ": " << inputs::describe(w) << "\n";
  std::cout << "outcome: " << outcome_text(r) << "\n";
  if (const std::string hint = outcome_hint(r); !hint.empty()) std::cout << "hint: " << hint << "\n";
}

int check(const CheckOptions& options, const std::vector<std::string>& args) {
  // A blank name would be asked for on the console by the record layer: the check never asks.
  if (recio::trim_blanks(options.file).empty()) {
    throw cli::Error(cli::Failure::usage, "FILE \"" + options.file + "\" is blank: name the parameter file");
  }
  if (!options.get.empty()) return print_value(options, args);
  const CheckReport report = check_parameter_file(options.file, args);
  if (options.json) {
    std::cout << check_json(report) << "\n";
  } else if (report.unreadable) {
    cli::say_error(options.file + ": " + *report.unreadable);
  } else {
    print_text(report);
  }
  return report.status;
}

}  // namespace

cli::Command check_command() {
  auto o = std::make_shared<CheckOptions>();
  cli::Command cmd;
  cmd.name = "check";
  cmd.summary = "read a parameter file exactly as ringinit reads it, warn about slips, and tell how a run will end";
  cmd.options = {
      {.names = "FILE",
       .help = "the parameter file (default KoVaLmp2.dat); its radii and phase files are looked for beside it. "
               "Every further argument is one of ringinit's command line: a name for a blank name record",
       .text = &o->file,
       .show_default = true},
      {.names = "--json", .help = "print one JSON object: records, warnings, outcome and status", .flag = &o->json},
      {.names = "--get",
       .help = "print only the value of the record of VARIABLE as ringinit reads it, a name without its blanks, "
               "for a script (snap=$(ringmodel check --get snapFile)); status 0, or 2 when it cannot be read",
       .placeholder = "VARIABLE",
       .text = &o->get,
       .choices = variables(),
       .excludes = "--json"},
  };
  cmd.footer =
      "Prints one line per record (number, variable, columns, the field as found, the value read,\n"
      "unit), which argument names which file, then warnings and errors naming the record and the\n"
      "column, then the outcome, computed in memory by ringinit's own stages and model code; no\n"
      "file is written or created, and nothing is read from standard input.\n"
      "Names for blank name records are given after FILE as ringinit takes them: the radii file's\n"
      "first (when the radii are read), then the snapshot's:\n"
      "  ringmodel check KoVaLmp2.dat my-long-radii-name.txt my-long-snapshot.snap\n"
      "An argument that no blank name takes is a warning.\n"
      "Exit status: 0 clean; 1 warnings; 2 errors (the file cannot be read, an output of the run\n"
      "names one of its inputs, a snapshot ringinit cannot create) or the run will not give a\n"
      "snapshot (*01, a circle not bound (*02), a run-time error, refused counts).";
  cmd.takes_rest = true;
  cmd.run = [o](const std::vector<std::string>& rest) { return check(*o, rest); };
  return cmd;
}

}  // namespace ringmodel
