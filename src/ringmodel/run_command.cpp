// `ringmodel run [DIR] [ringinit arguments]`: ringinit in the folder, then ringinspect on the
// snapshot this run wrote. Success is claimed only for a snapshot that this very run wrote and
// that the inspector finds consistent and balanced; every other end has a status of its own.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/files.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/programs.hpp"
#include "ringmodel/snapshot_identity.hpp"
#include "ringmodel/value_warnings.hpp"
#include "run/parameters.hpp"

namespace ringmodel {

namespace {

namespace fs = std::filesystem;

struct RunOptions {
  std::string folder = ".";
  std::string ringinit, ringinspect;
};

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The snapshot's name as ringinit will take it: from record 20, or, when that is blank, from
// the command-line argument that ringinit's blank names take in the order it opens files (the
// radii file first). None when the parameter file cannot be read that far.
struct SnapshotName {
  std::optional<std::string> name;
  std::string problem;  // why the run cannot be watched
};

SnapshotName snapshot_name(const fs::path& folder, const std::vector<std::string>& args) {
  model::Parameters par;
  run::ParameterReading reading;
  {
    recio::Io io;
    try {
      reading = run::read_parameter_file(io, par, (folder / std::string(model::kParameterFile)).string(), true);
    } catch (const recio::RunError&) {
      return {};  // ringinit will say so itself
    }
  }
  if (!reading.ok()) {
    // ringinit ends with *01 before any snapshot; a name that could be read still tells which
    // older snapshot must not pass for the result.
    const run::RecordReading& record = reading.records.at(19);
    const std::string snap = file_name(par.snapFile);
    if (record.status == 0 && !snap.empty()) return {snap, {}};
    return {};
  }
  std::size_t next = 0;
  const auto blank_name = [&]() -> std::optional<std::string> {
    if (next < args.size()) {
      std::string name = trimmed(args[next++]);
      if (!name.empty()) return name;
    }
    return std::nullopt;
  };
  if (par.iRad == 1 && file_name(par.radFile).empty() && !blank_name()) {
    return {std::nullopt, "record 14 (radFile) is blank and no ringinit argument names the radii file"};
  }
  std::string snap = file_name(par.snapFile);
  if (snap.empty()) {
    const std::optional<std::string> given = blank_name();
    if (!given) return {std::nullopt, "record 20 (snapFile) is blank and no ringinit argument names the snapshot"};
    snap = *given;
  }
  return {snap, {}};
}

// The program `name`: as given by its option, or found beside ringmodel or on PATH.
std::optional<fs::path> program(const std::string& given, const std::string& name) {
  if (!given.empty()) return fs::path(given);
  return find_program(name);
}

bool console_has(const std::string& lines, const std::string& start) {
  return lines.starts_with(start) || lines.find("\n" + start) != std::string::npos;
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

int run_model(const RunOptions& o, const std::vector<std::string>& args) {
  const fs::path folder = o.folder;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::cerr << "ringmodel run: DIR " << o.folder << ": not a folder\n";
    return kErrors;
  }
  const std::optional<fs::path> ringinit = program(o.ringinit, "ringinit");
  const std::optional<fs::path> ringinspect = program(o.ringinspect, "ringinspect");
  if (!ringinit || !ringinspect) {
    std::cerr << "ringmodel run: " << (ringinit ? "ringinspect" : "ringinit")
              << " is neither beside ringmodel nor on PATH\n";
    return kErrors;
  }
  const SnapshotName named = snapshot_name(folder, args);
  if (!named.problem.empty()) {
    std::cerr << "ringmodel run: " << named.problem << " (ringinit would ask for it on the console)\n";
    return kErrors;
  }
  const std::optional<fs::path> snapshot =
      named.name ? std::optional<fs::path>((folder / *named.name).lexically_normal()) : std::nullopt;
  const FileIdentity before = snapshot ? identity_of(*snapshot) : FileIdentity{};
  wait_past_stamps(before);

  std::cout << "ringmodel run: " << ringinit->string() << " in " << folder.string() << std::endl;
  const auto start = std::chrono::steady_clock::now();
  const ChildEnd end = run_program(*ringinit, args, folder, true);
  if (!end.started) {
    std::cerr << "ringmodel run: cannot start " << ringinit->string() << ": " << end.start_error << "\n";
    return kErrors;
  }
  const std::string took = seconds_since(start);
  const std::string stale = snapshot && before.exists ? "; " + snapshot->string() + " is from an earlier run" : "";
  if (end.signal != 0) {
    return finish("run-time-error", "ringinit was ended by signal " + std::to_string(end.signal) + " after " + took + stale,
                  kRunTimeError);
  }
  if (end.exit_status != 0) {
    return finish("run-time-error", "ringinit ended with exit status " + std::to_string(end.exit_status) + " after " +
                                        took + " (its message is above)" + stale,
                  kRunTimeError);
  }
  if (console_has(end.console_start, "*01Ko Error")) {
    return finish("parameter-failure", "ringinit could not read a record of " +
                                           (folder / std::string(model::kParameterFile)).lexically_normal().string() +
                                           " (*01); `ringmodel check` shows which" + stale,
                  kRunParameterFailure);
  }
  if (console_has(end.console_start, "*02Ko Error")) {
    return finish("unbound-circle", "a circle is not bound (*02, see the message above); `ringmodel radii` designs "
                                    "radii that bind every circle" + stale,
                  kRunUnboundCircle);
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
  const std::string inspected_name = named.name->starts_with("-") ? "./" + *named.name : *named.name;
  const ChildEnd inspected = run_program(*ringinspect, {inspected_name}, folder, false);
  if (!inspected.started) {
    std::cerr << "ringmodel run: cannot start " << ringinspect->string() << ": " << inspected.start_error << "\n";
    return kErrors;
  }
  if (inspected.signal == 0 && inspected.exit_status == 0) {
    return finish("ok", snapshot->string() + " written by this run, consistent and balanced", kClean);
  }
  if (inspected.signal == 0 && inspected.exit_status == 1) {
    return finish("unbalanced", snapshot->string() + " is inconsistent or out of balance (see the table above)",
                  kRunUnbalanced);
  }
  return finish("no-snapshot", "ringinspect cannot read " + snapshot->string(), kRunNoSnapshot);
}

}  // namespace

void add_run_command(CLI::App& app, const std::vector<std::string>& after_separator) {
  auto o = std::make_shared<RunOptions>();
  CLI::App* cmd = app.add_subcommand("run", "run ringinit in a folder, then ringinspect on the snapshot it wrote:\n"
                                               "  ringmodel run [DIR] [ringinit arguments...]");
  cmd->add_option("--ringinit", o->ringinit, "the ringinit to run (default: beside ringmodel, else on PATH)")
      ->type_name("PATH");
  cmd->add_option("--ringinspect", o->ringinspect, "the ringinspect to run (default: beside ringmodel, else on PATH)")
      ->type_name("PATH");
  cmd->add_option("DIR", o->folder, "the folder with KoVaLmp2.dat (default: the current folder); every further "
                                    "argument goes to ringinit as a name for a blank file name")
      ->capture_default_str();
  cmd->prefix_command();
  cmd->footer(
      "ringinit runs with its standard input from the null device: it never waits for an answer.\n"
      "Exit status: 0 this run wrote the snapshot and ringinspect finds it consistent and\n"
      "balanced; 2 the run could not be started (no such folder, no ringinit or ringinspect, a\n"
      "blank name without an argument); 3 *01 (a parameter record cannot be read); 4 *02 (a\n"
      "circle is not bound); 5 ringinit ended with a run-time error (or a signal); 6 the\n"
      "snapshot is inconsistent or out of balance; 7 no snapshot written by this run, or one\n"
      "ringinspect cannot read. The last line says the same in words: ok, parameter-failure,\n"
      "unbound-circle, run-time-error, unbalanced or no-snapshot.");
  cmd->callback([o, cmd, after_separator] {
    std::vector<std::string> args = cmd->remaining();
    args.insert(args.end(), after_separator.begin(), after_separator.end());
    end_command(run_model(*o, args));
  });
}

}  // namespace ringmodel
