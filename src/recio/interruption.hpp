#pragma once
// SIGINT, SIGTERM and SIGHUP noted by their handler; the run ends like a run-time error where it
// looks, with its report, however many signals come.
//
// The record layer looks at every statement; a long computation polls interruption_pending().
#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace recio {

// Installs the handlers that note SIGINT, SIGTERM and SIGHUP. A signal the program was started
// with ignored stays ignored (a job in the background of a script keeps out of the terminal's
// Ctrl-C, a run under nohup out of the hangup). The handlers stay for every later signal: the
// first decides the report, and none ends the process by itself.
void note_interruptions() noexcept;

// True once SIGINT, SIGTERM or SIGHUP has arrived; long computations poll it.
bool interruption_pending() noexcept;

// For a host that takes the signals itself (an interpreter with handlers of its own): notes an
// interruption by `signal` as the handler would, for the computation now running to stop at
// its next look; and forgets it again once that computation has ended, so that the next one
// can run.
void note_interruption(int signal) noexcept;
void clear_interruption() noexcept;

// Waits until `fd` takes a write without waiting (a pipe has room, a terminal takes output);
// true then. A write that waits goes on past the interruption that ends the run, so that a
// reader that keeps reading gets the record whole; false, at once, when a further signal has
// come since and `fd` still takes nothing (a pipe nobody reads, a terminal held with Ctrl-S):
// the write is given up. The signals that end a wait are let in only while it waits, so that
// none comes between the look and the wait.
bool wait_to_write(int fd) noexcept;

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
