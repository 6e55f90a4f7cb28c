#include "recio/name_prompt.hpp"

#include <cerrno>
#include <climits>
#include <string_view>
#include <unistd.h>

#include "recio/console.hpp"
#include "recio/file_names.hpp"
#include "recio/interruption.hpp"
#include "recio/status.hpp"

namespace recio {

std::string BlankNames::take(int unit) {
  while (next_arg_ < args_.size()) {
    std::string_view arg = trim_blanks(args_[next_arg_++]);
    if (!arg.empty()) return std::string(arg);
    break;
  }
  for (;;) {
    // Replies can come without end and without a wait (blank lines from a program that never
    // stops): the interruption is looked at before every prompt, not only when a read waits.
    end_if_interrupted();
    console_.prompt("File name missing or blank - please enter file name\r\nUNIT " + std::to_string(unit) + "? ");
    std::string line;
    bool got_any = false;
    char c;
    for (;;) {
      ssize_t got = read_or_interrupted(input_fd_, &c, 1);
      if (got < 0 && errno == EINTR) {
        end_if_interrupted();
        continue;
      }
      if (got <= 0) break;
      got_any = true;
      if (c == '\n') break;
      // No name of a file is longer than this: a reply that runs on without a line end (a
      // device that never ends) is not read for ever.
      if (line.size() >= PATH_MAX) throw RunError(err::kOpenInvalid, Statement::Open, line.substr(0, kMaxNameLength));
      line += c;
    }
    if (!got_any) throw RunError(err::kEndOfFile, Statement::Read, "CON");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view name = trim_blanks(line);
    if (!name.empty()) return std::string(name);
  }
}

}  // namespace recio
