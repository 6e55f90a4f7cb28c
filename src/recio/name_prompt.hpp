#pragma once
// Names for blank file names: the next command-line argument, else a line typed at the prompt.
#include <cstddef>
#include <string>
#include <vector>

namespace recio {

class Console;

class BlankNames {
 public:
  BlankNames(const std::vector<std::string>& args, int input_fd, Console& console)
      : args_(args), input_fd_(input_fd), console_(console) {}

  // The name for a blank name given to an open of `unit`: the next command-line argument
  // without its blanks; when none is left (or it is blank), the reply to the prompt, asked
  // again after a blank reply. Throws RunError: end of file on the console when standard
  // input gives no reply, an invalid name for a reply longer than any path. Throws
  // Interrupted when the run is interrupted while it waits for a reply or before it prompts.
  std::string take(int unit);

 private:
  const std::vector<std::string>& args_;
  int input_fd_;
  Console& console_;
  std::size_t next_arg_ = 0;
};

}  // namespace recio
