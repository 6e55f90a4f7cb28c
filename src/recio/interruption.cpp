#include "recio/interruption.hpp"

#include <atomic>
#include <csignal>

namespace recio {
namespace {

// Set by the handler, read by the run's thread and by the helper threads of a long computation.
std::atomic<int> pending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

void note(int signal) { pending_signal.store(signal, std::memory_order_relaxed); }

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

void end_if_interrupted() {
  if (const int signal = pending_signal.load(std::memory_order_relaxed); signal != 0) throw Interrupted(signal);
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
