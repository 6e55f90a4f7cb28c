// One handler for the three interruptions: it runs on whatever thread the signal meets, so it
// only reads lock-free atomics and makes calls that a handler may make (kill, unlink, raise).
#include "cli/program.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <new>

#include "cli/child.hpp"
#include "cli/failure.hpp"
#include "cli/whole_file.hpp"

namespace cli {

namespace {

std::string shown_name;
std::atomic<int> passed_on{0};
std::atomic<bool> deferring{false};
std::atomic<int> deferred{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

void on_interruption(int signal, siginfo_t* info, void*) {
  if (const pid_t child = running_child(); child > 0) {
    // A signal from the terminal went to the child too, which runs in the same process group;
    // one that another process sent to this one alone is passed on.
    if (info == nullptr || info->si_code <= 0) ::kill(child, signal);
    passed_on.store(signal);
    return;
  }
  if (deferring.load()) {
    deferred.store(signal);
    return;
  }
  remove_unfinished_files();
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // delivered as the handler returns: the process ends as the signal ends it
}

}  // namespace

void start(std::string_view program) {
  shown_name = program;
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  for (const int signal : kInterruptions) {
    struct sigaction old {};
    // An interruption the caller ignores (a job started in the background, nohup) stays ignored.
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_sigaction = on_interruption;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int other : kInterruptions) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

const std::string& program_name() { return shown_name; }

void rename_program(std::string_view program) { shown_name = program; }

int interruption() { return passed_on.load(); }

DeferInterruptions::DeferInterruptions() { deferring.store(true); }
DeferInterruptions::~DeferInterruptions() { deferring.store(false); }

int deferred_interruption() { return deferred.load(); }

void end_as_interrupted(int signal) {
  std::cout.flush();
  remove_unfinished_files();
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

void say_error(const std::string& message) {
  std::cout.flush();
  std::cerr << shown_name << ": " << message << std::endl;
}

int run_work(StatusOf status_of, const std::function<int()>& work, bool output_is_product) {
  try {
    const int status = work();
    std::cout.flush();
    if (std::cout) return status;
    say_error("cannot write standard output");
    return output_is_product ? status_of(Failure::output) : status;
  } catch (const Error& e) {
    say_error(e.what());
    return status_of(e.failure);
  } catch (const std::bad_alloc&) {
    say_error("not enough memory");
    return status_of(Failure::memory);
  }
}

}  // namespace cli
