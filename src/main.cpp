// ringinit: builds the starting state of a ring model around a nucleus and writes its snapshot.
#include <new>
#include <string>
#include <vector>

#include "recio/fptraps.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "run/run.hpp"

int main(int argc, char** argv) {
  recio::reserve_standard_streams();
  recio::IoOptions options;
  options.args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  recio::Io io(std::move(options));
  recio::enable_fp_traps(io);
  try {
    run::run(io);
    return io.end_run();
  } catch (const recio::RunError& e) {
    return io.fail(e);
  } catch (const run::Refused& e) {
    return io.refuse(std::string("ringinit: ") + e.what());
  } catch (const std::bad_alloc&) {
    return io.refuse("ringinit: not enough memory for the tables of this model");
  }
}
