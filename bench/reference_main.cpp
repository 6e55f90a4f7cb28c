// The program with the coefficient sums formed by the reference loop, one term after the other
// on one thread: the benchmark's measure of what the fast evaluation saves. Not installed.
#include <new>
#include <string>
#include <vector>

#include "recio/fptraps.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "run/run.hpp"

int main(int argc, char** argv) {
  recio::IoOptions options;
  options.args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  recio::Io io(std::move(options));
  recio::enable_fp_traps(io);
  try {
    model::Evaluation reference;
    reference.reference = true;
    run::run(io, reference);
    return io.end_run();
  } catch (const recio::RunError& e) {
    return io.fail(e);
  } catch (const run::Refused& e) {
    return io.refuse(std::string("ringinit: ") + e.what());
  } catch (const std::bad_alloc&) {
    return io.refuse("ringinit: not enough memory for the tables of this model");
  }
}
