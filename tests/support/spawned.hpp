#pragma once
// The built program as a child process that a test talks to while it runs: standard input a
// pipe the test writes and closes, standard output and error captured in files outside the
// run's folder, signal dispositions as a fresh shell leaves them, and the test's own settings
// (limits, streams) applied in the child just before the program starts.
//
//   test_support::Spawned run(dir.path(), {.in_child = [] { /* setrlimit, dup2 ... */ }});
//   ASSERT_TRUE(run.wait_for([&] { return run.output().find("UNIT 5? ") != std::string::npos; }));
//   run.signal(SIGTERM);
//   test_support::Outcome out = run.finish();   // exit status -1 when it did not exit
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/program_run.hpp"

namespace test_support {

struct SpawnSetup {
  std::vector<std::string> args = {};
  std::function<void()> in_child = {};  // runs in the child after its streams are set
  std::string program = RINGINIT_EXE;
};

class Spawned {
 public:
  explicit Spawned(const std::filesystem::path& folder, SpawnSetup setup = SpawnSetup()) {
    // The test writes into a pipe whose reader may be gone: a failed write, not a signal.
    ::signal(SIGPIPE, SIG_IGN);
    program_ = setup.program;
    out_ = capture("out");
    err_ = capture("err");
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> words{setup.program};
    words.insert(words.end(), setup.args.begin(), setup.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
      const int out = ::open(out_.c_str(), O_WRONLY | O_TRUNC);
      const int err = ::open(err_.c_str(), O_WRONLY | O_TRUNC);
      if (out < 0 || err < 0 || ::chdir(folder.c_str()) != 0) _exit(120);
      ::dup2(in[0], 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::close(out);
      ::close(err);
      for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGXFSZ}) ::signal(s, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (setup.in_child) setup.in_child();
      ::execv(argv[0], argv.data());
      _exit(122);
    }
    ::close(in[0]);
    input_ = in[1];
  }

  ~Spawned() {
    if (input_ >= 0) ::close(input_);
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(out_, ignored);
    std::filesystem::remove(err_, ignored);
  }
  Spawned(const Spawned&) = delete;
  Spawned& operator=(const Spawned&) = delete;

  void feed(std::string_view text) {
    while (!text.empty()) {
      const ssize_t done = ::write(input_, text.data(), text.size());
      if (done <= 0) throw std::runtime_error("the program's standard input takes no more");
      text.remove_prefix(static_cast<std::size_t>(done));
    }
  }

  void close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }

  // What the program has written to standard output so far.
  std::string output() const { return get(out_); }

  // Waits until `done` holds (true) or the time is up (false).
  bool wait_for(const std::function<bool()>& done, double seconds = 30.0) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  void signal(int number) const { ::kill(child_, number); }

  // The program's process, while it runs.
  pid_t pid() const { return child_; }

  // Whether the running program has the file at `path` (absolute, links resolved) open; not
  // before the program itself runs, so that the child's copies of the test's files do not count.
  bool holds_open(const std::filesystem::path& path) const {
    std::error_code ec;
    const std::string proc = "/proc/" + std::to_string(child_);
    if (std::filesystem::read_symlink(proc + "/exe", ec) != std::filesystem::canonical(program_)) return false;
    for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd", ec)) {
      std::error_code unreadable;
      if (std::filesystem::read_symlink(fd.path(), unreadable) == path) return true;
    }
    return false;
  }

  // Closes standard input and waits for the end, at most `seconds`; a program still running
  // then is killed (exit status -1, signal SIGKILL).
  Outcome finish(double seconds = 60.0) {
    close_input();
    return wait(seconds);
  }

  // As finish(), with standard input left open: a signal sent just before comes first.
  Outcome wait(double seconds = 60.0) {
    int raw = 0;
    const bool ended = wait_for([&] { return ::waitpid(child_, &raw, WNOHANG) == child_; }, seconds);
    if (!ended) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, &raw, 0);
    }
    child_ = -1;
    Outcome outcome;
    if (WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
    signal_ = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    outcome.out = get(out_);
    outcome.err = get(err_);
    return outcome;
  }

  // The signal that ended the program, 0 when it exited (known after finish()).
  int ended_by_signal() const { return signal_; }

 private:
  static std::string capture(const char* what) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ringinit-spawned-").string() + what + "-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    ::close(fd);
    return pattern;
  }
  static std::string get(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string program_;
  std::string out_, err_;
  pid_t child_ = -1;
  int input_ = -1;
  int signal_ = 0;
};

// A line of a process's status file ("State:\tT (stopped)"); empty when there is none.
inline std::string process_status(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(key + ":")) return line;
  }
  return {};
}

// Whether a SIGSTOP sent to `pid` has taken effect: from then on it runs no handler.
inline bool process_stopped(pid_t pid) { return process_status(pid, "State").find("(stopped)") != std::string::npos; }

// Whether `signal` waits to be delivered to `pid`.
inline bool signal_pending(pid_t pid, int signal) {
  for (const char* key : {"ShdPnd", "SigPnd"}) {
    const std::string line = process_status(pid, key);
    if (!line.empty() && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) return true;
  }
  return false;
}

}  // namespace test_support
