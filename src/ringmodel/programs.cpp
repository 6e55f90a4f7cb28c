/*
 * Finds an executable and runs it as a child process, waiting for its end. When the console is
 * watched, the child's standard output comes through a pipe: each block read is passed on to our
 * own output first, then its line starts are collected for the result. Broken-pipe signals are
 * ignored in this process from just before the start until the child has been waited for, and the
 * earlier handling is put back on each way out. That setting is process-wide, so other threads see
 * it too.
 */
#include "ringmodel/programs.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

extern char** environ;

namespace ringmodel {

namespace {

constexpr std::size_t kKeptPerLine = 64;

// Folders can carry execute permission as well, hence the test for a regular file. With the error
// code a missing path gives false instead of an exception.
bool executable(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// A write may take only part of the block, so the rest is offered again until nothing is left.
void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // our own output is gone; the child still runs to its end
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Keeps the start of every line that passes through.
class LineStarts {
 public:
  explicit LineStarts(std::string& out) : out_(out) {}
  void take(std::string_view bytes) {
    for (char c : bytes) {
      if (c == '\n') {
        out_ += '\n';
        // The count lives in the object, not in take, so a line split over two reads is still cut
        // at one limit.
        kept_ = 0;
      } else if (kept_ < kKeptPerLine && c != '\r') {
        out_ += c;
        ++kept_;
      }
    }
  }

 private:
  std::string& out_;
  std::size_t kept_ = 0;
};

}  // namespace

std::optional<std::filesystem::path> find_program(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && executable(self.parent_path() / name)) return self.parent_path() / name;
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    // An empty entry in the list means the current folder: "/a::/b" is tried as /a, then ".", then
    // /b.
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : std::string(folder)) / name;
    if (executable(candidate)) return candidate;
  }
  return std::nullopt;
}

ChildEnd run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder, bool watch_console) {
  ChildEnd end;
  std::vector<std::string> argv_text = {program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argv_text, which must not change or go away before the spawn call.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipe_fds[2] = {-1, -1};
  // Close-on-exec keeps both original pipe ends out of the started program; the copy made on
  // descriptor 1 does not inherit the flag and stays open.
  if (watch_console && ::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    end.start_error = std::string("no pipe: ") + std::strerror(errno);
    return end;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (watch_console) posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A reader of our output that goes away must not end us before the child has ended: the
  // broken pipe is ignored here, and the child starts with the default for it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without this flag the set of default signals above would have no effect.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);

  // Text still buffered here must go out before the child's, or the two would appear in the wrong
  // order.
  std::cout.flush();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent's write end has to be closed, or the read loop below would never see the end of the
  // output.
  if (watch_console) ::close(pipe_fds[1]);
  if (spawned != 0) {
    sigaction(SIGPIPE, &previous, nullptr);
    if (watch_console) ::close(pipe_fds[0]);
    end.start_error = std::strerror(spawned);
    return end;
  }
  end.started = true;

  // The pipe is drained before waiting: a child blocked on a full pipe would never end, and
  // waitpid would never return.
  if (watch_console) {
    LineStarts lines(end.console_start);
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      write_all(1, buf, static_cast<std::size_t>(n));
      lines.take(std::string_view(buf, static_cast<std::size_t>(n)));
    }
    ::close(pipe_fds[0]);
  }
  int status = 0;
  int waited = 0;
  while ((waited = static_cast<int>(::waitpid(pid, &status, 0))) < 0 && errno == EINTR) {
  }
  sigaction(SIGPIPE, &previous, nullptr);
  if (waited < 0) {
    end.start_error = std::string("lost the child process: ") + std::strerror(errno);
    return end;
  }
  // At most one of the two is set, so the other keeps its default: -1 for the exit status or 0 for
  // the signal.
  if (WIFEXITED(status)) end.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace ringmodel
