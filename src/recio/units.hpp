#pragma once
// The unit table: open and close bind unit numbers to files; each statement gets its unit here.
//
// Io also ends the run: normally, after a run-time error, for a refused model, or interrupted.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recio/console.hpp"
#include "recio/interruption.hpp"
#include "recio/name_prompt.hpp"
#include "recio/standard_streams.hpp"
#include "recio/status.hpp"
#include "recio/unit.hpp"

namespace recio {

// Where the process's console and command line are; tests give their own descriptors.
struct IoOptions {
  int input_fd = 0;   // standard input: replies to the file-name prompt
  int output_fd = 1;  // standard output: the console
  int error_fd = 2;   // standard error: run-time error reports
  std::vector<std::string> args;  // command-line arguments, names for blank file names
};

class Io {
 public:
  static constexpr std::size_t kBufferSize = Unit::kBufferSize;
  static constexpr int kMaxBoundUnits = 61;

  explicit Io(IoOptions options = {});
  ~Io();
  Io(const Io&) = delete;
  Io& operator=(const Io&) = delete;

  // Every statement (open, close, read, write) first ends the run with Interrupted when an
  // interruption is pending, so that the files hold whole records up to it.

  // Binds a unit to a file. `status` is "OLD" or "UNKNOWN" (the default). Throws RunError.
  void open(int unit, std::string_view name, std::optional<std::string_view> status = std::nullopt);
  // Releases a unit; closing a unit that is not bound does nothing. Throws RunError when the
  // last buffered records cannot be written.
  void close(int unit);

  // The unit a write or read statement on `unit` goes to (console codes included). Throws RunError.
  Unit& for_write(int unit);
  Unit& for_read(int unit);

  // Normal end: closes every unit and finishes the console line. Returns the exit status 0,
  // or 1 when a file could not be completed (each such file is named on standard error).
  int end_run() noexcept;
  // End after a run-time error: writes the report to standard error, then ends as end_run does.
  // Returns the exit status 1.
  int fail(const RunError& e) noexcept;
  // End for a model the program will not run: the message and a line end on standard error,
  // then ends as end_run does. Returns the exit status 1.
  int refuse(std::string_view message) noexcept;
  // End of an interrupted run: the interruption's report on standard error, then ends as
  // end_run does. Returns the exit status 128 + the signal number.
  int end_interrupted(const Interrupted& e) noexcept;

  Console& console() { return console_; }
  const IoOptions& options() const { return options_; }

 private:
  Unit* bound(int unit);
  Unit& console_unit(Unit::Kind kind);
  void bind_device(int unit, const std::string& name, Unit::Kind kind);
  void bind_file(int unit, const std::string& name, const std::string& path, bool old);
  int end_after(std::string_view report, int status) noexcept;

  IoOptions options_;
  Console console_;
  BlankNames blank_names_;
  std::map<int, std::unique_ptr<Unit>> units_;      // units bound by an open
  std::unique_ptr<Unit> console_out_, console_in_;  // preconnected console units
  bool ended_ = false;
};

}  // namespace recio
