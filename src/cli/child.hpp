#pragma once
// Other programs of the suite, found beside the running one or on PATH, and run as child
// processes with an argument vector (never through a shell).
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// `name` in the folder of the running program, else the first executable of that name in the
// folders of PATH.
std::optional<std::filesystem::path> find_program(const std::string& name);

// A regular file this process may execute.
bool executable(const std::filesystem::path& path);

struct ChildEnd {
  bool started = false;
  std::string start_error;   // why it could not be started
  int exit_status = -1;      // when it exited
  int signal = 0;            // when a signal ended it
  bool output_lost = false;  // this process's standard output went away while the child wrote
  // Its standard output, when kept (ChildSetup::keep_output): a document for this program to
  // read. `output_cut`: it ran past kLongestKept and only the start is kept.
  std::string output;
  bool output_cut = false;
};

// What a child gets beyond its arguments.
struct ChildSetup {
  // Its standard output is kept in ChildEnd::output instead of passed on.
  bool keep_output = false;
  // A descriptor of this process that the child inherits under its number (the lock on a
  // folder, which a child can take over: a lock goes with the open file, not the process);
  // -1 for none. The others this process opens are closed to the child as it starts.
  int inherited = -1;
};

// The most of a child's output that is kept: 256 MiB.
inline constexpr std::size_t kLongestKept = std::size_t{256} << 20;

// Runs `program` with `args` in `folder` and waits for its end. Its standard input is the null
// device (it never waits for an answer), its standard error is this process's; its standard
// output passes through this process (or is kept, as `setup` asks), which keeps taking it when
// its own standard output is gone, so that the child never meets a closed pipe. An
// interruption of this process while the child runs is passed on to it (see program.hpp): the
// child ends as it ends on that signal, and cli::interruption() says which it was.
ChildEnd run_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& folder, const ChildSetup& setup = {});

// "SIGHUP (hangup)", "SIGINT (Ctrl-C)", "SIGTERM (termination request)", "signal 10".
std::string signal_name(int signal);

// The child running now, 0 when none: for the signal handler.
pid_t running_child() noexcept;

}  // namespace cli
