#pragma once
// The suite's other programs, found beside ringmodel itself or on PATH, and run as child
// processes with an argument vector (never through a shell).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ringmodel {

// `name` in the folder of the running ringmodel, else the first executable of that name in the
// folders of PATH.
std::optional<std::filesystem::path> find_program(const std::string& name);

struct ChildEnd {
  bool started = false;
  std::string start_error;  // why it could not be started
  int exit_status = -1;     // when it exited
  int signal = 0;           // when a signal ended it
  std::string console_start;  // the first 64 bytes of each line of its standard output
};

// Runs `program` with `args` in `folder`, standard input from the null device (it never waits
// for an answer), standard error passed through. With `watch_console` its standard output is
// passed through as well and the start of each line kept; otherwise it goes straight out.
ChildEnd run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder, bool watch_console);

}  // namespace ringmodel
