#include "run/program.hpp"

#include <unistd.h>

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recio/folder_lock.hpp"
#include "recio/fptraps.hpp"
#include "recio/host_io.hpp"
#include "recio/interruption.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "run/folder_files.hpp"
#include "run/run.hpp"

namespace run {
namespace {

// The run, and the one place where a run that cannot go on is reported and ended.
int run_to_its_end(recio::Io& io, const model::Evaluation& evaluation) {
  try {
    run(io, evaluation);
    return io.end_run();
  } catch (const recio::RunError& e) {
    return io.fail(e);
  } catch (const recio::Interrupted& e) {
    return io.end_interrupted(e);
  } catch (const Refused& e) {
    return io.refuse(std::string("ringinit: ") + e.what());
  } catch (const std::bad_alloc&) {
    return io.refuse("ringinit: not enough memory for the tables of this model");
  }
}

// `--help` or `--version` as the only argument is answered and touches no file; any other
// argument is a name for a blank file name, as ever (a file of that name is reached as
// ./--help). Returns the exit status, or nothing for a run.
std::optional<int> answered(int argc, char** argv) {
  if (argc != 2) return std::nullopt;
  const std::string_view asked = argv[1];
  std::string text;
  if (asked == "--version") {
    text = std::string("ringinit ") + RINGINIT_VERSION + "\n";
  } else if (asked == "--help") {
    text =
        "usage: ringinit [NAME...]\n"
        "       ringinit --help | --version\n"
        "\n"
        "Builds the starting state of a ring model from the parameter file KoVaLmp2.dat of the\n"
        "current folder and writes the start phases (KoVaCfi1.dat, unless they are read from\n"
        "KoVaCfi0.dat), the report (ErKoLmVa.dat) and the snapshot (the name in record 20).\n"
        "Beyond these two, alone, it takes no options: each NAME is a name for a file whose name\n"
        "the parameter file leaves blank, the radii file's (record 14, when radii are read)\n"
        "first, then the snapshot's; a blank name without one is asked for on the console. A\n"
        "file named --help or --version is reached as ./--help.\n"
        "\n"
        "Exit status: 0 the run ended as the model says (a snapshot; or *01 or *02, shown on the\n"
        "console and in ErKoLmVa.dat); 1 a run-time error, refused counts or another run in\n"
        "this folder; 128 + the signal after an interruption (130 Ctrl-C, 143 SIGTERM, 129\n"
        "SIGHUP). Every message, its causes and what to do: docs/errors.md.\n";
  } else {
    return std::nullopt;
  }
  return recio::host::write_all(STDOUT_FILENO, text.data(), text.size()) == 0 ? 0 : 1;
}

}  // namespace

int program(int argc, char** argv, const model::Evaluation& evaluation) {
  if (const std::optional<int> status = answered(argc, argv)) return *status;
  recio::reserve_standard_streams();
  recio::host::report_failed_writes();
  recio::note_interruptions();
  recio::IoOptions options;
  options.args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  recio::Io io(std::move(options));
  // Two runs in one folder would write their records into the same files.
  const recio::FolderLock lock;
  if (lock.held_elsewhere()) return io.refuse("ringinit: another run is going on in this folder; wait for it to end");

  recio::enable_fp_traps();
  int status = 0;
  const std::optional<recio::RunError> fault =
      recio::leave_at_fault([&] { status = run_to_its_end(io, evaluation); });
  // An arithmetic fault left the stages without unwinding them: the report and the units'
  // ending here, then the process ends at once, with no destructor or exit handler to meet
  // what those stages left behind.
  if (fault) ::_exit(io.fail(*fault));
  return status;
}

}  // namespace run
