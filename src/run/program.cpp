#include "run/program.hpp"

#include <unistd.h>

#include <new>
#include <optional>
#include <string>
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

}  // namespace

int program(int argc, char** argv, const model::Evaluation& evaluation) {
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
