// The child's process id is published only while ringmodel's interruptions are blocked, both
// when it starts and when it has ended: a signal never finds a child that is not there yet, nor
// one whose number may already belong to another process.
#include "cli/child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include "cli/whole_file.hpp"

extern char** environ;

namespace cli {

namespace {

std::atomic<pid_t> running{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

sigset_t interruptions() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
  return set;
}

// Keeps reading the child's output until it closes it, passing it on while this process's
// standard output takes it, or keeping it.
void take_output(int from, bool keep, ChildEnd& end) {
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(from, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const auto got = static_cast<std::size_t>(n);
    if (keep) {
      const std::size_t room = kLongestKept - std::min(kLongestKept, end.output.size());
      end.output.append(buf, std::min(room, got));
      if (got > room) end.output_cut = true;
    } else if (!end.output_lost && write_all(STDOUT_FILENO, buf, got) != 0) {
      end.output_lost = true;
    }
  }
}

}  // namespace

pid_t running_child() noexcept { return running.load(); }

bool executable(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> find_program(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && executable(self.parent_path() / name)) return self.parent_path() / name;
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : std::string(folder)) / name;
    if (executable(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string signal_name(int signal) {
  switch (signal) {
    case SIGHUP: return "SIGHUP (hangup)";
    case SIGINT: return "SIGINT (Ctrl-C)";
    case SIGTERM: return "SIGTERM (termination request)";
    default: return "signal " + std::to_string(signal);
  }
}

ChildEnd run_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& folder, const ChildSetup& setup) {
  ChildEnd end;
  std::vector<std::string> argv_text = {program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipe_fds[2] = {-1, -1};
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    end.start_error = std::string("no pipe: ") + std::strerror(errno);
    return end;
  }
  const sigset_t blocked = interruptions();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &blocked, &before);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  // A descriptor duplicated onto itself keeps its number and stays open across the start.
  if (setup.inherited >= 0) posix_spawn_file_actions_adddup2(&actions, setup.inherited, setup.inherited);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The child starts with the signal mask this process had, and with the default for the
  // signals this process ignores so that its writes fail instead.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &before);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::cout.flush();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipe_fds[1]);
  if (spawned == 0) running.store(pid);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    end.start_error = std::strerror(spawned);
    return end;
  }
  end.started = true;
  take_output(pipe_fds[0], setup.keep_output, end);
  ::close(pipe_fds[0]);

  // Waited for without taking its status first, so that its number stays its own until it is
  // no longer published.
  siginfo_t info{};
  int waited = 0;
  while ((waited = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT)) != 0 && errno == EINTR) {
  }
  ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
  running.store(0);
  int status = 0;
  const pid_t reaped = ::waitpid(pid, &status, 0);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (waited != 0 || reaped != pid) {
    end.start_error = std::string("lost the child process: ") + std::strerror(errno);
    return end;
  }
  if (WIFEXITED(status)) end.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace cli
