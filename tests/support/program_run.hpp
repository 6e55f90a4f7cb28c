#pragma once
// Running a program from a test, the one way every test does it: the arguments as a list (no
// shell in between), the program's working folder, standard input from a text, standard output
// and error captured outside that folder, the exit status or the signal that ended it, and the
// limits and settings the test asks for applied in the child just before the program starts.
// The program starts with the settings a fresh shell leaves: every signal at its default
// action, none blocked.
//
//   test_support::RunFolder dir;                       // a new empty folder, removed afterwards
//   test_support::ParamFile().write(dir.path());
//   test_support::Outcome out = dir.run();             // ringinit, no arguments
//   out = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--json"}});
//   out = dir.run({.args = {"x"}, .input = "snap.dat\n", .limits = {.file_size = 1000}});
//   std::string report = dir.read("ErKoLmVa.dat");
//
//   test_support::Spawned run(dir.path(), {.args = {...}});  // while the test talks to it
//   ASSERT_TRUE(run.wait_for([&] { return run.output() == kPrompt; }));
//   run.signal(SIGTERM);
//   test_support::Outcome out = run.wait();
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "support/files.hpp"

namespace test_support {

struct Outcome {
  int status = -1;  // exit status; -1 when a signal ended the program
  int signal = 0;   // the signal that ended it; 0 when it exited
  std::string out;  // standard output, bytes as written
  std::string err;  // standard error, bytes as written
};

// How the program ended, in words for a test's expectations and messages: "exit status 2",
// "signal 9 (Killed)".
inline std::string ending(const Outcome& o) {
  if (o.signal != 0) return "signal " + std::to_string(o.signal) + " (" + ::strsignal(o.signal) + ")";
  return "exit status " + std::to_string(o.status);
}

struct Limits {
  std::optional<rlim_t> address_space = {};  // bytes (a shell's `ulimit -v` counts KiB)
  std::optional<rlim_t> file_size = {};      // bytes; a write beyond raises SIGXFSZ, as under a shell
};

// What to run and how.
struct Command {
  std::string program = RINGINIT_EXE;
  std::vector<std::string> args = {};
  std::string input = {};             // standard input; a Spawned program's stays open after it
  Limits limits = {};
  std::string append_output_to = {};  // standard output appended to this file of the folder instead
  bool unprivileged = false;          // as the user nobody, where the test runs as root
  std::function<void()> in_child = {};  // anything else, in the child just before the program
};

// The blank-separated words of `text`, for tables of command lines that quote nothing:
// words("new --circles 4") is {"new", "--circles", "4"}.
inline std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> list;
  for (std::size_t at = text.find_first_not_of(' '); at != std::string_view::npos;) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    list.emplace_back(text.substr(at, end - at));
    at = text.find_first_not_of(' ', end);
  }
  return list;
}

// How long a test waits for a state before it calls the program stuck: far beyond what any
// state of these tests takes, so that only a program that never gets there runs into it.
inline constexpr double kPatience = 120.0;

namespace detail {

// A file of the temporary folder, open for reading and writing, removed with this object.
class TempFile {
 public:
  explicit TempFile(const char* what) {
    path_ = (std::filesystem::temp_directory_path() / "ringinit-").string() + what + "-XXXXXX";
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("mkostemp failed");
  }
  ~TempFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  std::string read() const { return read_file(path_); }

 private:
  std::string path_;
  int fd_ = -1;
};

// In the child: says why the program could not start, on its standard error, and gives up.
[[noreturn]] inline void give_up(const char* why) {
  const std::string text = std::string("test launcher: ") + why + ": " + std::strerror(errno) + "\n";
  [[maybe_unused]] const ssize_t ignored = ::write(2, text.data(), text.size());
  ::_exit(127);
}

// Starts `command` in `folder` with the given standard streams (output unless it is appended
// to a file) and returns its process.
inline pid_t start(const std::filesystem::path& folder, const Command& command, int input, int output, int error) {
  std::vector<std::string> words{command.program};
  words.insert(words.end(), command.args.begin(), command.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int appended = -1;
  if (!command.append_output_to.empty()) {
    appended = ::open((folder / command.append_output_to).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (appended < 0) throw std::runtime_error("cannot open " + command.append_output_to);
    output = appended;
  }
  // Opened before the user changes: the ordinary user may not reach the build folder.
  const bool drop = command.unprivileged && ::geteuid() == 0;
  const int program = drop ? ::open(command.program.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (drop && program < 0) throw std::runtime_error("cannot open " + command.program);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(error, 2) < 0) ::_exit(126);
    if (::chdir(folder.c_str()) != 0) give_up("cannot enter the folder");
    for (int s = 1; s < NSIG; ++s) {
      if (s != SIGKILL && s != SIGSTOP) ::signal(s, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (command.limits.address_space) {
      const rlimit r{*command.limits.address_space, *command.limits.address_space};
      if (::setrlimit(RLIMIT_AS, &r) != 0) give_up("cannot limit the address space");
    }
    if (command.limits.file_size) {
      const rlimit r{*command.limits.file_size, *command.limits.file_size};
      if (::setrlimit(RLIMIT_FSIZE, &r) != 0) give_up("cannot limit the file size");
    }
    if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      give_up("cannot become nobody");
    }
    if (command.in_child) command.in_child();
    if (drop) {
      ::fexecve(program, argv.data(), environ);
    } else {
      ::execv(argv[0], argv.data());
    }
    give_up(("cannot start " + command.program).c_str());
  }
  if (appended >= 0) ::close(appended);
  if (program >= 0) ::close(program);
  return child;
}

inline void describe(Outcome& outcome, int raw) {
  if (WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) outcome.signal = WTERMSIG(raw);
}

inline int wait_for_end(pid_t child) {
  int raw = 0;
  while (::waitpid(child, &raw, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  return raw;
}

// A line of a process's status file ("State:\tT (stopped)"); empty when there is none.
inline std::string status_line(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(key + ":")) return line;
  }
  return {};
}

}  // namespace detail

// Runs `command` in `folder` to its end.
inline Outcome run_program(const std::filesystem::path& folder, const Command& command) {
  const detail::TempFile in("in"), out("out"), err("err");
  for (std::string_view left = command.input; !left.empty();) {
    const ssize_t done = ::write(in.fd(), left.data(), left.size());
    if (done <= 0) throw std::runtime_error("cannot write the standard input");
    left.remove_prefix(static_cast<std::size_t>(done));
  }
  ::lseek(in.fd(), 0, SEEK_SET);
  Outcome outcome;
  detail::describe(outcome, detail::wait_for_end(detail::start(folder, command, in.fd(), out.fd(), err.fd())));
  if (command.append_output_to.empty()) outcome.out = out.read();
  outcome.err = err.read();
  return outcome;
}

// A folder of the test's own, removed afterwards, for a program to run in.
class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ringinit-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    path_ = root_ / "cwd";  // beside it the test may keep what must not count as the folder's
    std::filesystem::create_directory(path_);
  }
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Runs `command` (ringinit without arguments by default) with this folder as its working folder.
  Outcome run(const Command& command = {}) const { return run_program(path_, command); }

  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  // The content of a file in the folder; throws when there is none.
  std::string read(const std::string& name) const { return read_file(path_ / name); }

  void write(const std::string& name, const std::string& content) const { write_file(path_ / name, content); }

  // Copies every file of `folder` (the bundled examples, say) into this one.
  void copy_files_of(const std::filesystem::path& folder) const {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), path_ / entry.path().filename());
    }
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path path_;
};

// A process's state as its status file gives it: 'R', 'S', 'T' (stopped), 'Z' (ended, not yet
// waited for); 0 when there is no such process.
inline char process_state(pid_t pid) {
  const std::string line = detail::status_line(pid, "State");
  return line.size() > 7 ? line[7] : '\0';
}

// When the process `pid` started, in clock ticks since the boot (its stat file's 22nd field);
// 0 when there is no such process. With its number it names one process: a number the system
// gives again, to a later process (as soon as the numbers wrap, which on a busy machine with
// pid_max 32768 takes minutes), comes with another start.
inline unsigned long long process_start(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(file, stat);
  const std::size_t name_end = stat.rfind(')');  // the name in parentheses may hold blanks
  if (name_end == std::string::npos) return 0;
  std::istringstream fields(stat.substr(name_end + 1));
  std::string field;
  for (int i = 3; i < 22 && fields >> field;) ++i;  // fields 3 (the state) to 21
  unsigned long long started = 0;
  return fields >> started ? started : 0;
}

// Sends `signal` to the process numbered `pid` that started at `started`, while it exists (true
// then): for a process the test did not start itself, such as a program's child, which may end
// and be waited for at any moment, its number then free for any other process of the machine.
inline bool signal_process(pid_t pid, unsigned long long started, int signal) {
  return started != 0 && process_start(pid) == started && ::kill(pid, signal) == 0;
}

// Whether a SIGSTOP sent to `pid` has taken effect: from then on it runs no handler.
inline bool process_stopped(pid_t pid) { return process_state(pid) == 'T'; }

// Whether the process or thread whose folder of /proc is `proc` ("/proc/123",
// "/proc/self/task/124") is blocked in the system call `call` (SYS_read), with `first` as its
// first argument when one is given (the descriptor of a read): the call the kernel shows it
// waiting in.
inline bool blocked_in(const std::string& proc, long call, long long first = -1) {
  std::ifstream syscall(proc + "/syscall");
  std::string number, argument;
  if (!(syscall >> number >> argument) || number != std::to_string(call)) return false;
  return first < 0 || std::stoll(argument, nullptr, 16) == first;
}

// Whether `signal` waits to be delivered to `pid`.
inline bool signal_pending(pid_t pid, int signal) {
  for (const char* key : {"ShdPnd", "SigPnd"}) {
    const std::string line = detail::status_line(pid, key);
    if (!line.empty() && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) return true;
  }
  return false;
}

// Waits until `done` holds (true) or `seconds` have passed (false), looking every millisecond.
inline bool wait_until(const std::function<bool()>& done, double seconds = kPatience) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Waits until `done` holds of a running process `pid` and holds the process stopped, so that
// what `done` saw is still so when the test acts on it: a program that runs on between a look
// and the test's signal could finish first. Each look is taken while the program runs, and
// again once it is held; a program held for every look would run a few times slower. True with
// the process left stopped (SIGCONT lets it go on); false when it ended first or never came to
// the state.
inline bool stop_when(pid_t pid, const std::function<bool()>& done, double seconds = kPatience) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The process as it is now: a later one that gets its number is never stopped.
  const unsigned long long started = process_start(pid);
  for (;;) {
    const char running = process_state(pid);
    if (running == 'Z' || running == 'X' || running == '\0') return false;
    if (done()) {
      if (!signal_process(pid, started, SIGSTOP)) return false;
      char state = 0;
      wait_until([&] {
        state = process_state(pid);
        return state == 'T' || state == 't' || state == 'Z' || state == 'X' || state == '\0';
      });
      if (state != 'T' && state != 't') return false;
      if (done()) return true;
      signal_process(pid, started, SIGCONT);
    }
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Sends `signal` to the process `pid` again and again, from a thread of its own, from now until
// the process has ended: a storm of signals, as from a script that repeats its kill. The thread
// stops by itself once the process is a zombie (ended, not yet waited for, so that its number is
// still its own); wait for that before the process is waited for.
class SignalStorm {
 public:
  SignalStorm(pid_t pid, int signal)
      : thread_([this, pid, signal] {
          while (!stop_) {
            if (::kill(pid, signal) != 0) break;
            ++sent_;
            const char state = process_state(pid);
            if (state == 'Z' || state == 'X' || state == '\0') break;
          }
          done_ = true;
        }) {}
  ~SignalStorm() { stop(); }
  SignalStorm(const SignalStorm&) = delete;
  SignalStorm& operator=(const SignalStorm&) = delete;

  // True once the process has ended (the storm is over by then).
  bool over() const { return done_; }
  // Ends the storm and waits for its thread.
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // How many signals were sent.
  long sent() const { return sent_; }

 private:
  std::atomic<bool> stop_{false}, done_{false};
  std::atomic<long> sent_{0};
  std::thread thread_;
};

// A program as a child process that a test talks to while it runs: standard input a pipe the
// test writes (Command::input first) and closes, the rest as run_program() has it.
class Spawned {
 public:
  explicit Spawned(const std::filesystem::path& folder, const Command& command = {})
      : program_(command.program), append_(!command.append_output_to.empty()) {
    // The test writes into a pipe whose reader may be gone: a failed write, not a signal.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    child_ = detail::start(folder, command, in[0], out_.fd(), err_.fd());
    ::close(in[0]);
    input_ = in[1];
    feed(command.input);
  }

  ~Spawned() {
    if (input_ >= 0) ::close(input_);
    if (child_ > 0 && !ended_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  Spawned(const Spawned&) = delete;
  Spawned& operator=(const Spawned&) = delete;

  void feed(std::string_view text) {
    while (!text.empty()) {
      const ssize_t done = ::write(input_, text.data(), text.size());
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) throw std::runtime_error("the program's standard input takes no more");
      text.remove_prefix(static_cast<std::size_t>(done));
    }
  }

  void close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }

  // What the program has written to standard output so far.
  std::string output() const { return out_.read(); }

  // Waits until `done` holds (true), or calls the program stuck (false).
  bool wait_for(const std::function<bool()>& done, double seconds = kPatience) const {
    return wait_until(done, seconds);
  }

  // As stop_when() above, for this program: true with it held stopped; resume() lets it go on.
  bool stop_when(const std::function<bool()>& done) const { return test_support::stop_when(child_, done); }
  void resume() const { signal(SIGCONT); }

  // Sends `number` to the program while it has not been waited for: never to a number that
  // may be another process's by then (nor, after wait(), to -1: every process there is).
  void signal(int number) const {
    if (child_ > 0 && !ended_) ::kill(child_, number);
  }

  // The program's process, while it runs.
  pid_t pid() const { return child_; }

  // Whether the program has ended (it is then waited for).
  bool ended() {
    if (!ended_) ended_ = ::waitpid(child_, &raw_, WNOHANG) == child_;
    return ended_;
  }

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

  // Whether the running program is blocked in a read, or in the open of a file (a FIFO that
  // has no writer yet): the system call the kernel shows it in.
  bool waits_in_read() const { return blocked_in("/proc/" + std::to_string(child_), SYS_read); }
  bool waits_in_open() const { return blocked_in("/proc/" + std::to_string(child_), SYS_openat); }

  // Closes standard input and waits for the end.
  Outcome finish() {
    close_input();
    return wait();
  }

  // Waits for the end with standard input left open: a signal sent just before comes first.
  Outcome wait() {
    if (!ended_) raw_ = detail::wait_for_end(child_);
    ended_ = true;
    child_ = -1;
    Outcome outcome;
    detail::describe(outcome, raw_);
    if (!append_) outcome.out = out_.read();
    outcome.err = err_.read();
    return outcome;
  }

 private:
  detail::TempFile out_{"out"}, err_{"err"};
  std::string program_;
  bool append_ = false;
  pid_t child_ = -1;
  int input_ = -1;
  bool ended_ = false;
  int raw_ = 0;
};

}  // namespace test_support
