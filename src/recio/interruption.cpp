#include "recio/interruption.hpp"

#include <setjmp.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace recio {
namespace {

// Set by the handler, read by the run's thread and by the helper threads of a long computation.
std::atomic<int> pending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

// Open while this thread is in read_or_interrupted, from before its look at the pending
// signal to the end of its read: the handler then jumps back to the start of the call instead
// of returning into the read.
thread_local sigjmp_buf read_window;
thread_local volatile std::sig_atomic_t read_window_open = 0;

void note(int signal) {
  pending_signal.store(signal, std::memory_order_relaxed);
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
  // at the signal, so that the run can end instead of waiting on.
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void note_interruptions() noexcept {
  note_signal(SIGINT);
  note_signal(SIGTERM);
}

bool interruption_pending() noexcept { return pending_signal.load(std::memory_order_relaxed) != 0; }

void note_interruption(int signal) noexcept { pending_signal.store(signal, std::memory_order_relaxed); }

void clear_interruption() noexcept { pending_signal.store(0, std::memory_order_relaxed); }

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
  std::string name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "signal " + std::to_string(signal);
  std::string what = signal == SIGINT    ? "interrupt (Ctrl-C)"
                     : signal == SIGTERM ? "termination request"
                                         : "signal";
  return "\r\nrun interrupted: " + name + "\r\n- " + what +
         "; the files hold the records written before it\r\n";
}

int interruption_status(int signal) { return 128 + signal; }

}  // namespace recio
