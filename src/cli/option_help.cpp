/*
 * Lays out an option table as two columns of text for a terminal.
 */
#include "cli/option_help.hpp"

#include <string_view>

namespace cli {

std::string help_names(const Option& option) {
  std::string out;
  for (char c : option.names) {
    out += c;
    if (c == ',') out += ' ';
  }
  return out;
}

std::string option_lines(const std::vector<Option>& options, const std::string& group, std::size_t column) {
  std::string out;
  for (const Option& o : options) {
    if (o.group != group || o.help.empty()) continue;
    const std::string synopsis = "  " + (o.synopsis.empty() ? help_names(o) : o.synopsis);
    const std::string indent(column, ' ');
    std::string line = synopsis;
    // At column 24, a synopsis of 22 characters, its leading blanks included, still shares the
    // line; one of 23 gets its own.
    if (synopsis.size() + 2 > column) {
      out += synopsis + '\n';
      line = indent;
    } else {
      line.resize(column, ' ');
    }
    std::string_view help = o.help;
    // The exit is in the middle so that the last piece, which has no line end, is written too.
    for (std::size_t end = help.find('\n');; end = help.find('\n')) {
      out += line;
      out += help.substr(0, end);
      out += '\n';
      if (end == std::string_view::npos) break;
      help.remove_prefix(end + 1);
      line = indent;
    }
  }
  return out;
}

}  // namespace cli
