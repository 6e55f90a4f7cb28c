#pragma once
// Why a command could not do its work. Each program turns these into its exit statuses in one
// place, its `status_of` function, so that a message and a status always go together.
#include <functional>
#include <stdexcept>
#include <string>

namespace cli {

enum class Failure {
  usage,   // a wrong command line: an unknown option, a value that is not allowed
  input,   // a file that cannot be read, or does not hold what it should
  output,  // a file or standard output that could not be written
  memory,  // not enough memory for the work
};

// A failure and the message that names it, without the program's name (said in front of it
// where it is reported).
struct Error : std::runtime_error {
  Error(Failure failure_, const std::string& message) : std::runtime_error(message), failure(failure_) {}
  Failure failure;
};

// A program's one mapping of failures to its exit statuses.
using StatusOf = int (*)(Failure);

// "<program>: <message>" and a line end on standard error.
void say_error(const std::string& message);

// Runs `work`, which returns its exit status, and reports what escapes it: an Error with its
// message and the status status_of gives it, std::bad_alloc as Failure::memory. After work that
// returned, standard output is flushed; when it could not be written (a closed pipe, a full
// disk, a file-size limit) that is said on standard error and, where standard output is the
// work's product, gives status_of(Failure::output) instead of the work's status. The work
// itself has run to its end either way: its files are written, the programs it started
// waited for.
int run_work(StatusOf status_of, const std::function<int()>& work, bool output_is_product = true);

}  // namespace cli
