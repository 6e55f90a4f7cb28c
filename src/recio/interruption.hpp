#pragma once
// SIGINT and SIGTERM noted by their handler; the run ends like a run-time error where it looks.
//
// The record layer looks at every statement; a long computation polls interruption_pending().
#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace recio {

// Installs the handlers that note SIGINT and SIGTERM. A signal the program was started with
// ignored stays ignored (a job in the background of a script keeps out of the terminal's
// Ctrl-C). A second signal of the same kind ends the process at once, for a run that is
// stuck where it cannot look (a write to a pipe nobody reads).
void note_interruptions() noexcept;

// True once SIGINT or SIGTERM has arrived; long computations poll it.
bool interruption_pending() noexcept;

// For a host that takes the signals itself (an interpreter with handlers of its own): notes an
// interruption by `signal` as the handler would, for the computation now running to stop at
// its next look; and forgets it again once that computation has ended, so that the next one
// can run.
void note_interruption(int signal) noexcept;
void clear_interruption() noexcept;

// Throws the run-ending error of the interruption when one is pending.
void end_if_interrupted();

// read(2) for a read that may wait (a pipe, a FIFO, the console): -1 with errno EINTR when an
// interruption is pending, whether it came while the read waited or just before it began. A
// signal noted between a look at the pending interruption and a plain read would leave that
// read waiting on.
ssize_t read_or_interrupted(int fd, void* buffer, std::size_t size) noexcept;

// The run-ending error of an interruption. It is not a RunError: no statement's error branch
// may take it for its own failure.
struct Interrupted : std::runtime_error {
  explicit Interrupted(int signal_);
  int signal;
};

// The report on standard error (laid out as the report of a run-time error, CR LF line ends):
// a line naming the signal and a line saying what became of the files.
std::string interruption_report(int signal);

// The exit status of an interrupted run: 128 + the signal number, as a shell shows it.
int interruption_status(int signal);

}  // namespace recio
