#pragma once
// The console output: carriage control of each record, and lines finished lazily.
#include <string_view>

namespace recio {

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

}  // namespace recio
