#pragma once
// What every companion program sets up first: its name in messages, and signals that must not
// end it without a word.
//
// A closed pipe (SIGPIPE) and the file-size limit (SIGXFSZ) make a write fail instead of ending
// the process, so that the program says what it could not write and ends with its status. An
// interruption (SIGINT, SIGTERM, SIGHUP) first removes every file still being written (see
// whole_file.hpp) and then ends the process as the signal would; while a child program runs
// (see child.hpp) it is passed on to the child instead, and the program waits for its end.
#include <string>
#include <string_view>

namespace cli {

// Sets the process up for the program `name` ("ringinspect").
void start(std::string_view name);

// The name given to start(), for messages: "ringinspect". A program of several commands names
// the one it runs: "ringmodel radii".
const std::string& program_name();
void rename_program(std::string_view name);

// The interruption that was passed on to a child program, 0 when none came.
int interruption();

// Ends the process as an interruption by `signal` would have ended it (status 128 + signal to
// the shell), after removing every file still being written.
[[noreturn]] void end_as_interrupted(int signal);

// While one of these lives, an interruption (however many come) does not end the process: the
// last is kept for the work to ask after with deferred_interruption(), so that it can stop at a
// whole step, finish what it writes (whole lines) and then end with end_as_interrupted.
class DeferInterruptions {
 public:
  DeferInterruptions();
  ~DeferInterruptions();
  DeferInterruptions(const DeferInterruptions&) = delete;
  DeferInterruptions& operator=(const DeferInterruptions&) = delete;
};

// The interruption that came while deferred, 0 when none did.
int deferred_interruption();

}  // namespace cli
