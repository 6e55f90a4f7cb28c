// A read that may wait ends at an interruption, whether the signal comes while it waits or
// before it begins. A noted signal stays noted for the rest of the process, so each case runs in
// a child process of its own.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "recio/interruption.hpp"
#include "support/program_run.hpp"

namespace {

// What the child saw, as its exit status: 0 when every expectation held, else the number of the
// first that failed.
int signal_then_read(bool before, bool data) {
  int ends[2];
  if (::pipe(ends) != 0) return 1;
  if (data && ::write(ends[1], "abc", 3) != 3) return 2;
  recio::note_interruptions();
  const pthread_t reader = ::pthread_self();
  std::thread sender;
  if (before) {
    ::raise(SIGTERM);
  } else {
    // The writing end stays open: without the signal the read would wait for ever. The signal
    // is sent once the reading thread is seen waiting in its read of the pipe.
    const std::string task = "/proc/self/task/" + std::to_string(::gettid());
    // A read that never begins to wait is ended by closing the pipe instead, and fails the case.
    sender = std::thread([reader, task, ends] {
      if (test_support::wait_until([&] { return test_support::blocked_in(task, SYS_read, ends[0]); })) {
        ::pthread_kill(reader, SIGTERM);
      } else {
        ::close(ends[1]);
      }
    });
  }
  char got[8];
  const ssize_t n = recio::read_or_interrupted(ends[0], got, sizeof got);
  const int error = errno;
  if (sender.joinable()) sender.join();
  if (n != -1 || error != EINTR) return 3;
  if (!recio::interruption_pending()) return 4;
  // The signal is not left blocked after the jump: a later one finds the handler as the first did.
  sigset_t blocked;
  if (::pthread_sigmask(SIG_SETMASK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGTERM)) return 5;
  // Nothing was taken from the pipe.
  if (data && ::read(ends[0], got, sizeof got) != 3) return 6;
  return 0;
}

}  // namespace

TEST(InterruptibleRead, AnInterruptionEndsTheReadWhenItComes) {
  struct Case {
    const char* what;
    bool before;
    bool data;
  };
  const Case cases[] = {
      {"noted before the read, with data waiting", true, true},
      {"noted before the read, with nothing to read", true, false},
      {"arriving while the read waits", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(std::_Exit(signal_then_read(c.before, c.data)), testing::ExitedWithCode(0), "");
  }
}

TEST(InterruptibleRead, WithoutAnInterruptionItIsAPlainRead) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "abc", 3), 3);
  ::close(ends[1]);
  char got[8];
  EXPECT_EQ(recio::read_or_interrupted(ends[0], got, sizeof got), 3);
  EXPECT_EQ(std::string(got, 3), "abc");
  EXPECT_EQ(recio::read_or_interrupted(ends[0], got, sizeof got), 0);
  errno = 0;
  EXPECT_EQ(recio::read_or_interrupted(-1, got, sizeof got), -1);
  EXPECT_EQ(errno, EBADF);
  ::close(ends[0]);
}
