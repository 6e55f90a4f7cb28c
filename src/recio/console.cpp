/*
 * Turns records and prompts into console bytes, holding back a line's end until the next record,
 * prompt or finish_line call settles it, with line_open_ carrying that debt between calls.
 */
#include "recio/console.hpp"

#include <string>

#include "recio/host_io.hpp"

namespace recio {

Console::Console(int fd) : fd_(fd), may_wait_(host::may_wait(fd)) {}

int Console::put(std::string_view bytes) {
  return host::write_all(fd_, bytes.data(), bytes.size(), nullptr, may_wait_);
}

int Console::write_record(std::string_view record) {
  char control = record.empty() ? ' ' : record.front();
  std::string out;
  out.reserve(record.size() + 8);
  // After an open line, '0' sends two line ends and so leaves one blank line, while '+' returns to
  // the line's start and writes over it. An unknown control acts as a blank.
  switch (control) {
    case '+': out += '\r'; break;
    case '1': out += "\r\n\f\r \r"; break;
    case '0':
      if (line_open_) out += "\r\n";
      out += "\r\n";
      break;
    default:
      if (line_open_) out += "\r\n";
      break;
  }
  if (!record.empty()) out.append(record.substr(1));
  line_open_ = true;
  return put(out);
}

void Console::prompt(std::string_view text) {
  finish_line();
  put(text);
  line_open_ = true;
}

void Console::finish_line() {
  if (line_open_) put("\r\n");
  line_open_ = false;
}

}  // namespace recio
