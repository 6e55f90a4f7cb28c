#include "run/program.hpp"

#include <new>
#include <string>
#include <vector>

#include "recio/fptraps.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "run/run.hpp"

namespace run {

int program(int argc, char** argv, const model::Evaluation& evaluation) {
  recio::reserve_standard_streams();
  recio::IoOptions options;
  options.args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  recio::Io io(std::move(options));
  recio::enable_fp_traps(io);
  try {
    run(io, evaluation);
    return io.end_run();
  } catch (const recio::RunError& e) {
    return io.fail(e);
  } catch (const Refused& e) {
    return io.refuse(std::string("ringinit: ") + e.what());
  } catch (const std::bad_alloc&) {
    return io.refuse("ringinit: not enough memory for the tables of this model");
  }
}

}  // namespace run
