#pragma once
// The console output: carriage control of each record, and lines finished lazily.
//
// A console that takes no more output (a closed pipe, a full device) never ends the run by
// itself: the caller learns of the failure and decides.
#include <string_view>

namespace recio {

class Console {
 public:
  explicit Console(int fd);
  // Writes one record: its first character is the carriage control, the rest is shown.
  // Returns 0, or the errno of a failed write.
  int write_record(std::string_view record);
  // Writes raw text (the file-name prompt), after finishing an open line.
  void prompt(std::string_view text);
  // Gives an open line its line end.
  void finish_line();
  int fd() const { return fd_; }

 private:
  int put(std::string_view bytes);
  int fd_;
  bool may_wait_;  // a terminal or a pipe, not a regular file
  bool line_open_ = false;
};

}  // namespace recio
