#pragma once
// Units, files and the console: the unit table that binds unit numbers to files,
// the record stream of each file, and the ends of a run.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recio/status.hpp"

namespace recio {

// Where the process's console and command line are; tests give their own descriptors.
struct IoOptions {
  int input_fd = 0;   // standard input: replies to the file-name prompt
  int output_fd = 1;  // standard output: the console
  int error_fd = 2;   // standard error: run-time error reports
  std::vector<std::string> args;  // command-line arguments, names for blank file names
};

class Io;

// Opens the null device on each of the standard descriptors 0, 1 and 2 that the process was
// started without. Otherwise the first files the run opens would take those numbers, and the
// console output or a run-time error report would be written into them.
void reserve_standard_streams() noexcept;

// The console output with its carriage control and lazily finished lines.
class Console {
 public:
  explicit Console(int fd) : fd_(fd) {}
  // Writes one record: its first character is the carriage control, the rest is shown.
  void write_record(std::string_view record);
  // Writes raw text (the file-name prompt), after finishing an open line.
  void prompt(std::string_view text);
  // Gives an open line its line end.
  void finish_line();
  int fd() const { return fd_; }

 private:
  void put(std::string_view bytes);
  int fd_;
  bool any_record_ = false;
  bool line_open_ = false;
};

// One bound unit: a file (or a device) with its buffer and position.
class Unit {
 public:
  enum class Kind { File, ConsoleOutput, ConsoleInput, StandardError };

  Unit(Io& io, int number, std::string name, Kind kind, int fd);
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  int fd() const { return fd_; }

  // The file could be opened for reading only: every write statement on it fails.
  void mark_read_only() { read_only_ = true; }
  // Starts a write statement: the first write after an open or a read cuts the file at the
  // current record position. Throws RunError on a failed cut.
  void begin_write();
  // Appends one finished record (its line end is added here). Throws RunError.
  void write_record(std::string_view record);
  // Reads the next record into `record` (without its line end). Returns 0, or the error
  // number 6501 (end of file), 6405 (already at the end) or 6500 (host read failure).
  int read_record(std::string& record);
  // Hands buffered bytes to the file. Returns 0 or the error number of the failure.
  int flush() noexcept;
  // Flushes and releases the host file. Returns 0 or the error number of a failed flush.
  int release() noexcept;

 private:
  int fill() noexcept;
  Io& io_;
  int number_;
  std::string name_;
  Kind kind_;
  int fd_;
  bool writing_ = false;
  bool read_only_ = false;
  bool at_end_ = false;
  std::vector<char> out_;       // bytes waiting for the file, at most 1024
  std::vector<char> in_;        // bytes read from the file, not yet taken
  std::size_t in_pos_ = 0;
  std::int64_t record_pos_ = 0;  // file offset of the next record to be read
  bool host_end_ = false;
};

class Io {
 public:
  static constexpr std::size_t kBufferSize = 1024;
  static constexpr int kMaxBoundUnits = 61;

  explicit Io(IoOptions options = {});
  ~Io();
  Io(const Io&) = delete;
  Io& operator=(const Io&) = delete;

  // Binds a unit to a file. `status` is "OLD" or "UNKNOWN" (the default). Throws RunError.
  void open(int unit, std::string_view name, std::optional<std::string_view> status = std::nullopt);
  // Releases a unit; closing a unit that is not bound does nothing. Throws RunError when the
  // last buffered records cannot be written.
  void close(int unit);

  // The unit a write or read statement on `unit` goes to (console codes included). Throws RunError.
  Unit& for_write(int unit);
  Unit& for_read(int unit);

  // Normal end: closes every unit and finishes the console line. Returns the exit status 0.
  int end_run() noexcept;
  // End after a run-time error: writes the report to standard error, then ends as end_run does.
  // Returns the exit status 1.
  int fail(const RunError& e) noexcept;
  // End for a model the program will not run: the message and a line end on standard error,
  // then ends as end_run does. Returns the exit status 1.
  int refuse(std::string_view message) noexcept;

  Console& console() { return console_; }
  const IoOptions& options() const { return options_; }

 private:
  friend class Unit;
  std::string take_blank_name(int unit);
  Unit* bound(int unit);
  void unbind(int unit);
  Unit& console_unit(Unit::Kind kind);

  IoOptions options_;
  Console console_;
  std::map<int, std::unique_ptr<Unit>> units_;      // units bound by an open
  std::unique_ptr<Unit> console_out_, console_in_;  // preconnected console units
  std::size_t next_arg_ = 0;
  bool ended_ = false;
};

}  // namespace recio
