// `ringmodel run [DIR] [ringinit arguments]`: ringinit in the folder, then ringinspect on the
// snapshot this run wrote. Success is claimed only for a snapshot that this very run wrote and
// that the inspector finds consistent and balanced; every other end has a status of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/child.hpp"
#include "cli/option_values.hpp"
#include "cli/program.hpp"
#include "cli/waiting_inputs.hpp"
#include "formats/files.hpp"
#include "formats/parameters.hpp"
#include "inputs/run_names.hpp"
#include "recio/folder_lock.hpp"
#include "ringmodel/check.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/inspection.hpp"
#include "ringmodel/snapshot_identity.hpp"
#include "ringmodel/value_warnings.hpp"
#include "run/run.hpp"

namespace ringmodel {

namespace {

namespace fs = std::filesystem;
namespace record = formats::record;

struct RunOptions {
  std::string folder = ".";
  std::string ringinit, ringinspect;
  bool strict = false;
  bool force = false;     // --force: a snapshot outside the folder, or over a file that is not one
  bool forecast = false;  // --forecast [ORBITS]: ringinspect forecasts, the verdict joins the result
  std::string orbits;
};

// The snapshot's name as ringinit will take it, from the check of the parameter file: from
// record 20, or, when that is blank, from ringinit's command line. When the file cannot be read
// in full (ringinit ends with *01 before any snapshot), a name that could be read still tells
// which older snapshot must not pass for the result.
std::optional<std::string> snapshot_name(const CheckReport& report) {
  if (report.unreadable) return std::nullopt;  // ringinit will say so itself
  if (report.reading.ok()) {
    if (report.names.snapshot.name.empty()) return std::nullopt;
    return report.names.snapshot.name;
  }
  const formats::RecordReading* snap_record = report.reading.find(record::kSnapFile);
  const std::string snap = inputs::file_name(report.par.snapFile);
  if (snap_record != nullptr && snap_record->status == 0 && !snap.empty()) return snap;
  return std::nullopt;
}

void say(const std::string& text) { std::cout << "ringmodel run: " << text << std::endl; }

// The program `name`: as given by its option, or found beside ringmodel or on PATH, as an
// absolute path (the child starts in the model's folder). Throws when there is none to run.
fs::path program(const std::string& given, const std::string& name) {
  if (given.empty()) {
    const std::optional<fs::path> found = cli::find_program(name);
    if (!found) throw cli::Error(cli::Failure::usage, name + " is neither beside ringmodel nor on PATH");
    return fs::absolute(*found);
  }
  struct stat st {};
  const char* why = nullptr;
  if (::stat(given.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && ::access(given.c_str(), X_OK) != 0)) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a program file";
  }
  if (why != nullptr) throw cli::Error(cli::Failure::usage, "cannot start " + given + ": " + why);
  return fs::absolute(given);
}

// How ringinit's run ended, by the first record of the report file it wrote.
run::Ending::Kind ending_in(const fs::path& folder) {
  std::ifstream report(folder / std::string(formats::kReportFile), std::ios::binary);
  std::string first;
  std::getline(report, first);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  return run::ending_of_report(first);
}

int finish(const char* word, const std::string& detail, int status) {
  std::cout << "ringmodel run: " << word << ": " << detail << std::endl;
  return status;
}

std::string seconds_since(std::chrono::steady_clock::time_point start) {
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

// An interruption passed on to the program that ran: what became of that program and of the
// snapshot, then this process ends as the signal would have ended it.
void end_if_interrupted(const std::string& who, const cli::ChildEnd& end, const std::string& took,
                        const std::string& left) {
  const int signal = cli::interruption();
  if (signal == 0) return;
  std::string how = end.signal != 0 ? "was ended by " + cli::signal_name(end.signal) + " itself after " + took
                                    : "ended with status " + std::to_string(end.exit_status) + " after " + took;
  if (who == "ringinit" && end.signal == 0 && end.exit_status > 128) {
    how = "ended at its next record after " + took + ", with status " + std::to_string(end.exit_status) +
          " and its report (above)";
  }
  finish("interrupted", cli::signal_name(signal) + " was passed on to " + who + ", which " + how + left, 0);
  cli::end_as_interrupted(signal);
}

cli::ChildEnd started(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
                      const cli::ChildSetup& setup = {}) {
  cli::ChildEnd end = cli::run_child(program, args, folder, setup);
  if (!end.started) throw cli::Error(cli::Failure::usage, "cannot start " + program.string() + ": " + end.start_error);
  return end;
}

// The snapshot must be a file ringinspect can read back what ringinit wrote: not a device, a
// pipe, or a name of a standard stream (ringinit's output is a pipe to this program). Why not,
// or nothing.
std::optional<std::string> not_a_file(const fs::path& snapshot) {
  if (const std::optional<std::string> why = cli::input_that_waits(snapshot.string())) return why;
  struct stat st {};
  if (::stat(snapshot.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "it is a device, not a file";
  return std::nullopt;
}

int run_model(const RunOptions& o, const std::vector<std::string>& args) {
  const fs::path folder = o.folder;
  // The orbits go to ringinspect as a plain number, whichever way they were written ("1D1").
  std::string orbits;
  if (o.forecast && !o.orbits.empty()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", cli::positive_value("--forecast", o.orbits));
    orbits = text;
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw cli::Error(cli::Failure::usage, "DIR " + o.folder + ": not a folder");
  // Both programs are looked for before either runs: a run whose snapshot cannot be inspected
  // would replace the folder's files for nothing.
  const fs::path ringinit = program(o.ringinit, "ringinit");
  const fs::path ringinspect = program(o.ringinspect, "ringinspect");
  // The folder is held for the whole run, ringinit and ringinspect alike, with ringinit's own
  // lock, which ringinit takes over through the descriptor it inherits: a second run, or a
  // ringinit started by hand, is refused meanwhile.
  const recio::FolderLock hold(folder.c_str());
  if (hold.held_elsewhere()) {
    return finish("refused",
                  "another run holds this folder (" + folder.string() +
                      "); wait for it to end. ringinit was not run and no file changed",
                  kErrors);
  }
  // The parameter file is checked first, with the names ringinit's command line gives: what
  // would damage the folder's files refuses the run before any of them changes.
  const fs::path parameters = (folder / std::string(formats::kParameterFile)).lexically_normal();
  const CheckReport report = check_parameter_file(parameters, args, false);
  if (report.unreadable) {
    // ringinit would end with a run-time error before it wrote anything: the check's answer.
    return finish(
        "refused",
        parameters.string() + " cannot be read: " + *report.unreadable + "; ringinit was not run and no file changed",
        kErrors);
  }
  for (const std::string& line : inputs::names_lines(report.names)) say(line);
  if (report.reading.ok() && report.names.asked != 0) {
    throw cli::Error(cli::Failure::usage, formats::record_name(report.names.asked) +
                                              " is blank and no ringinit argument names the " +
                                              (report.names.asked == record::kRadFile ? "radii file" : "snapshot") +
                                              " (ringinit would ask for it on the console)");
  }
  for (const inputs::Warning& w : report.warnings) say(std::string(inputs::severity(w)) + ": " + inputs::describe(w));
  const bool warned = !report.warnings.empty();
  if (report.has_errors()) {
    return finish(
        "refused",
        "the check of " + parameters.string() + " found errors (above); ringinit was not run and no file changed",
        kErrors);
  }
  if (warned && o.strict) {
    return finish("refused", "--strict and the check found warnings (above); ringinit was not run and no file changed",
                  kErrors);
  }
  const std::optional<std::string> named = snapshot_name(report);
  const std::optional<fs::path> snapshot =
      named ? std::optional<fs::path>((folder / *named).lexically_normal()) : std::nullopt;
  if (snapshot) {
    if (const std::optional<std::string> why = not_a_file(*snapshot)) {
      return finish("refused",
                    "the snapshot " + snapshot->string() + ": " + *why +
                        ": ringinspect could not read back what ringinit writes there. Name a file; "
                        "ringinit was not run and no file changed",
                    kErrors);
    }
  }
  const bool risks = std::any_of(report.warnings.begin(), report.warnings.end(),
                                 [](const inputs::Warning& w) { return w.risks_a_file; });
  if (risks && !o.force) {
    return finish("refused",
                  "the snapshot would be written outside the folder or over a file that is not a snapshot "
                  "(above); give --force to run all the same. ringinit was not run and no file changed",
                  kErrors);
  }
  const FileIdentity before = snapshot ? identity_of(*snapshot) : FileIdentity{};
  wait_past_stamps(before);

  std::cout << "ringmodel run: " << ringinit.string() << " in " << folder.string() << std::endl;
  const auto start = std::chrono::steady_clock::now();
  const cli::ChildEnd end = started(ringinit, args, folder, {.inherited = hold.descriptor()});
  const std::string took = seconds_since(start);
  // What is there now under the snapshot's name: this run's cut-short work, or an older file.
  std::string stale;
  bool begun = false;
  if (snapshot) {
    const FileIdentity after = identity_of(*snapshot);
    begun = after.exists && written_since(before, after);
    if (begun) {
      stale = "; " + snapshot->string() + " was cut short by this run";
    } else if (before.exists) {
      stale = "; " + snapshot->string() + " is from an earlier run";
    }
  }
  std::string left = stale;
  if (begun) {
    left = "; " + snapshot->string() + " was begun by this run and holds the records written before the interruption";
  } else if (snapshot && !before.exists) {
    left = "; no snapshot was written";
  }
  end_if_interrupted("ringinit", end, took, left);
  if (end.signal != 0) {
    return finish("run-time-error", "ringinit was ended by " + cli::signal_name(end.signal) + " after " + took + stale,
                  kRunTimeError);
  }
  if (end.exit_status != 0) {
    return finish("run-time-error", "ringinit ended with exit status " + std::to_string(end.exit_status) + " after " +
                                        took + " (its message is above)" + stale,
                  kRunTimeError);
  }
  switch (ending_in(folder)) {
    case run::Ending::Kind::ParameterReadFailed:
      return finish("parameter-failure",
                    "ringinit could not read a record of " + parameters.string() +
                        " (*01); `ringmodel check` shows which" + stale,
                    kRunParameterFailure);
    case run::Ending::Kind::UnboundCircle:
      return finish("unbound-circle", "a circle is not bound (*02, see the message above); `ringmodel radii` designs "
                                      "radii that bind every circle" + stale,
                    kRunUnboundCircle);
    case run::Ending::Kind::Normal: break;
  }
  if (!snapshot) {
    return finish("no-snapshot", "ringinit ended normally, but the snapshot's name cannot be read from the parameter file",
                  kRunNoSnapshot);
  }
  if (!written_since(before, identity_of(*snapshot))) {
    return finish("no-snapshot", "ringinit ended normally after " + took + ", but did not write " + snapshot->string() +
                                     (before.exists ? " (the file there is from an earlier run)" : ""),
                  kRunNoSnapshot);
  }
  std::cout << "ringmodel run: ringinit wrote " << snapshot->string() << " in " << took << std::endl;

  // A name that starts with a dash is given as a path, so that it cannot pass for an option.
  std::vector<std::string> inspect_args = {named->starts_with("-") ? "./" + *named : *named, "--json"};
  if (o.forecast) {
    inspect_args.push_back("--forecast");
    if (!orbits.empty()) inspect_args.push_back(orbits);
  }
  std::string shown = ringinspect.string();
  for (const std::string& a : inspect_args) shown += " " + inputs::shell_word(a);
  say(shown);
  const cli::ChildEnd inspected = started(ringinspect, inspect_args, folder, {.keep_output = true});
  end_if_interrupted("ringinspect", inspected, seconds_since(start),
                     "; " + snapshot->string() + " was written by this run and not inspected");
  const Inspection seen = inspection_of(inspected);
  for (const std::string& line : seen.lines) say(line);
  if (seen.check == kClean) {
    if (warned) {
      return finish("ok with warnings", snapshot->string() + " written by this run, consistent and balanced; see the "
                                        "warnings of the check above" + seen.forecast,
                    kWarnings);
    }
    return finish("ok", snapshot->string() + " written by this run, consistent and balanced" + seen.forecast, kClean);
  }
  if (seen.check == kRunUnbalanced) {
    return finish("unbalanced",
                  snapshot->string() + " is " + seen.verdict + " (the problems above; `ringinspect " +
                      inputs::shell_word(snapshot->string()) + "` shows the whole table)" + seen.forecast,
                  kRunUnbalanced);
  }
  return finish("no-snapshot", snapshot->string() + " written by this run cannot be inspected: " + seen.why,
                kRunNoSnapshot);
}

}  // namespace

cli::Command run_command() {
  auto o = std::make_shared<RunOptions>();
  cli::Command cmd;
  cmd.name = "run";
  cmd.summary =
      "run ringinit in a folder, then ringinspect on the snapshot it wrote:\n"
      "  ringmodel run [DIR] [ringinit arguments...]";
  cmd.options = {
      {.names = "--ringinit",
       .help = "the ringinit to run (default: beside ringmodel, else on PATH)",
       .placeholder = "PATH",
       .text = &o->ringinit},
      {.names = "--ringinspect",
       .help = "the ringinspect to run (default: beside ringmodel, else on PATH)",
       .placeholder = "PATH",
       .text = &o->ringinspect},
      {.names = "--strict",
       .help = "refuse to run when the check of the parameter file finds warnings, not only errors",
       .flag = &o->strict},
      {.names = "--force",
       .help = "run even when the snapshot would be written outside DIR or over a file that is not a snapshot "
               "(refused without it)",
       .flag = &o->force},
      {.names = "--forecast",
       .help = "then integrate the snapshot for ORBITS orbits of circle 1 (default 10) with ringinspect --forecast "
               "and add the forecast's verdict to the result line; the status stays the check's",
       .placeholder = "[ORBITS]",
       .text = &o->orbits,
       .value_optional = true,
       .given = [o] { o->forecast = true; }},
      {.names = "DIR",
       .help = "the folder with KoVaLmp2.dat (default: the current folder); every further argument goes to "
               "ringinit as a name for a blank file name",
       .text = &o->folder,
       .show_default = true},
  };
  cmd.takes_rest = true;
  // The status tells how the run ended; a reader of the output that goes away does not change it.
  cmd.output_is_product = false;
  cmd.footer =
      "The parameter file is checked first (as `ringmodel check` does, with the names given here):\n"
      "errors, such as an output of the run that names one of its inputs or a snapshot ringinit\n"
      "cannot create, refuse the run before any file changes; warnings are printed, and the run\n"
      "ends \"ok with warnings\" (status 1), or is refused with --strict. A snapshot outside DIR or\n"
      "over a file that is not a snapshot is refused unless --force is given; one that is no file\n"
      "(a device, a FIFO, /dev/stdout) always. Names for blank name records follow DIR as ringinit\n"
      "takes them: the radii file's first (when the radii are read), then the snapshot's; one that\n"
      "no blank name takes is a warning. ringinit runs with its standard input from the null\n"
      "device: it never waits for an answer. Both programs are looked for before either runs. DIR\n"
      "is held for the whole run (ringinit takes the hold over): another run there is refused.\n"
      "ringinspect runs with --json, whose verdict is shown. Ctrl-C, SIGTERM or SIGHUP is passed\n"
      "on to the program running, which is waited for; the run then says what became of it and\n"
      "ends as interrupted (130, 143 or 129).\n"
      "Exit status: 0 this run wrote the snapshot and ringinspect finds it consistent and\n"
      "balanced; 1 the same, with warnings from the check; 2 the run was refused or could not be\n"
      "started (errors in the check, warnings with --strict, a snapshot refused, a folder another\n"
      "run holds, no such folder, no ringinit or ringinspect, a blank name without an argument);\n"
      "3 *01 (a parameter record cannot be read); 4 *02 (a circle is not bound); 5 ringinit ended\n"
      "with a run-time error (or a signal); 6 the snapshot is inconsistent or out of balance; 7 no\n"
      "snapshot written by this run, or one ringinspect cannot read. The last line says the same\n"
      "in words: ok, ok with warnings, refused, parameter-failure, unbound-circle, run-time-error,\n"
      "unbalanced, no-snapshot or interrupted.";
  cmd.run = [o](const std::vector<std::string>& rest) { return run_model(*o, rest); };
  return cmd;
}

}  // namespace ringmodel
