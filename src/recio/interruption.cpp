#include "recio/interruption.hpp"

#include <poll.h>
#include <pthread.h>
#include <setjmp.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace recio {
namespace {

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

// Set by the handler, read by the run's thread and by the helper threads of a long computation:
// the first signal, which the report names, and how many have come.
std::atomic<int> pending_signal{0};
std::atomic<int> signals_noted{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

// Open while this thread is in read_or_interrupted, from before its look at the pending
// signal to the end of its read: the handler then jumps back to the start of the call instead
// of returning into the read.
thread_local sigjmp_buf read_window;
thread_local volatile std::sig_atomic_t read_window_open = 0;

// The first signal is the one the report names; the count tells a further one.
void noted(int signal) noexcept {
  int none = 0;
  pending_signal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
  if (signals_noted.load(std::memory_order_relaxed) < 2) signals_noted.fetch_add(1, std::memory_order_relaxed);
}

void note(int signal) {
  noted(signal);
  if (read_window_open != 0) {
    read_window_open = 0;
    siglongjmp(read_window, 1);
  }
}

void note_signal(int signal) noexcept {
  struct sigaction old {};
  if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = note;
  // No SA_RESTART: a read that waits for the console (the file-name prompt) or a pipe returns
  // at the signal, so that the run can end instead of waiting on. The handler stays for every
  // later signal, and the others wait while it runs: none breaks into another's jump.
  action.sa_flags = 0;
  sigemptyset(&action.sa_mask);
  for (const int other : kInterruptions) sigaddset(&action.sa_mask, other);
  ::sigaction(signal, &action, nullptr);
}

sigset_t interruption_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kInterruptions) sigaddset(&set, signal);
  return set;
}

}  // namespace

void note_interruptions() noexcept {
  for (const int signal : kInterruptions) note_signal(signal);
}

bool wait_to_write(int fd) noexcept {
  if (fd < 0) return true;  // the write itself fails
  const sigset_t interruptions = interruption_set();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &interruptions, &before);
  bool writable = true;
  for (;;) {
    // Looked at with the signals held: one that comes after the look waits for ppoll, which
    // lets it in and returns at it.
    const bool given_up = signals_noted.load(std::memory_order_relaxed) >= 2;
    const struct timespec at_once = {0, 0};
    struct pollfd wanted = {fd, POLLOUT, 0};
    const int ready = ::ppoll(&wanted, 1, given_up ? &at_once : nullptr, &before);
    if (ready > 0) break;  // room, or an error or hang-up the write itself reports
    if (ready == 0) {
      writable = false;
      break;
    }
    if (errno != EINTR) break;  // no wait to be had: the write goes as it would
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return writable;
}

bool interruption_pending() noexcept { return pending_signal.load(std::memory_order_relaxed) != 0; }

void note_interruption(int signal) noexcept { noted(signal); }

void clear_interruption() noexcept {
  pending_signal.store(0, std::memory_order_relaxed);
  signals_noted.store(0, std::memory_order_relaxed);
}

void end_if_interrupted() {
  if (const int signal = pending_signal.load(std::memory_order_relaxed); signal != 0) throw Interrupted(signal);
}

ssize_t read_or_interrupted(int fd, void* buffer, std::size_t size) noexcept {
  // The signal mask is kept with the place to jump back to, so that the signal the handler
  // runs for is not left blocked after the jump.
  if (sigsetjmp(read_window, 1) != 0) {
    errno = EINTR;
    return -1;
  }
  read_window_open = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  ssize_t got = -1;
  int error = EINTR;
  if (!interruption_pending()) {
    got = ::read(fd, buffer, size);
    error = errno;
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  read_window_open = 0;
  errno = error;
  return got;
}

Interrupted::Interrupted(int signal_) : std::runtime_error("run interrupted"), signal(signal_) {}

std::string interruption_report(int signal) {
  std::string name = signal == SIGINT    ? "SIGINT"
                     : signal == SIGTERM ? "SIGTERM"
                     : signal == SIGHUP  ? "SIGHUP"
                                         : "signal " + std::to_string(signal);
  std::string what = signal == SIGINT    ? "interrupt (Ctrl-C)"
                     : signal == SIGTERM ? "termination request"
                     : signal == SIGHUP  ? "hangup (the terminal or the session closed)"
                                         : "signal";
  return "\r\nrun interrupted: " + name + "\r\n- " + what +
         "; the files hold the records written before it\r\n";
}

int interruption_status(int signal) { return 128 + signal; }

}  // namespace recio
