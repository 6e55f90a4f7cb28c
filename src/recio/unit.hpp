#pragma once
// One bound unit: the record stream of a file (or a device) with its buffer and position.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace recio {

class Console;

class Unit {
 public:
  enum class Kind { File, ConsoleOutput, ConsoleInput, StandardError };
  // Bytes held for a file before they are handed to it.
  static constexpr std::size_t kBufferSize = 1024;

  Unit(Console& console, int number, std::string name, Kind kind, int fd);
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  int fd() const { return fd_; }

  // The file could be opened for reading only: every write statement on it fails.
  void mark_read_only() { read_only_ = true; }
  // The unit was bound to a device by its name (the console, the standard error stream):
  // what it writes is a file of the run, so a write the device does not take fails the
  // statement (the preconnected console only shows messages and goes on without them).
  void mark_named_device() { named_device_ = true; }
  // Starts a write statement: the first write after an open or a read cuts the file at the
  // current record position. Throws RunError on a failed cut.
  void begin_write();
  // Appends one finished record (its line end is added here). Throws RunError.
  void write_record(std::string_view record);
  // Reads the next record into `record` (without its line end). Returns 0, or the error
  // number 6501 (end of file), 6405 (already at the end) or 6500 (host read failure). Throws
  // Interrupted when the run is interrupted while the read waits.
  int read_record(std::string& record);
  // Hands buffered bytes to the file. Returns 0 or the error number of the failure; after a
  // failure the file ends with the last whole record that reached it.
  int flush() noexcept;
  // Flushes and releases the host file. Returns 0 or the error number of a failed flush.
  int release() noexcept;
  // The last flush was given up at an interruption: the file waited, and took no more.
  bool given_up() const { return given_up_; }

 private:
  int fill();
  void read_to_the_end();
  void cut_back() noexcept;
  Console& console_;
  int number_;
  std::string name_;
  Kind kind_;
  int fd_;
  bool writing_ = false;
  bool read_only_ = false;
  bool named_device_ = false;
  bool at_end_ = false;
  bool reading_ = false;         // the unit has been read
  bool cuttable_ = false;        // a regular file: it can be cut back to a record boundary
  bool given_up_ = false;        // the last flush was given up at an interruption
  std::vector<char> out_;        // bytes waiting for the file, at most kBufferSize
  std::int64_t out_offset_ = 0;  // file offset of the first byte of out_
  std::vector<std::int64_t> record_ends_;  // file offsets of the records' ends within out_
  std::int64_t whole_end_ = 0;   // file offset after the last whole record that reached the file
  std::vector<char> in_;        // bytes read from the file, not yet taken
  std::size_t in_pos_ = 0;
  std::int64_t record_pos_ = 0;  // file offset of the next record to be read
  bool host_end_ = false;
};

}  // namespace recio
