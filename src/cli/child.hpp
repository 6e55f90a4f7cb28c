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
  // The lines of its output that begin with one of the prefixes asked for, in order, without
  // their line ends (each up to 4,096 characters): the words a companion writes for scripts.
  std::vector<std::string> watched;
};

// Runs `program` with `args` in `folder` and waits for its end. Its standard input is the null
// device (it never waits for an answer), its standard error is this process's; its standard
// output passes through this process, which keeps taking it when its own standard output is
// gone, so that the child never meets a closed pipe. An interruption of this process while the
// child runs is passed on to it (see program.hpp): the child ends as it ends on that signal,
// and cli::interruption() says which it was. The lines of its output that begin with one of
// `watch` are kept in ChildEnd::watched.
ChildEnd run_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& folder, const std::vector<std::string>& watch = {});

// The child running now, 0 when none: for the signal handler.
pid_t running_child() noexcept;

}  // namespace cli
