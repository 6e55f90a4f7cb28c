#pragma once
// A program's manual page (roff, section 1) and its bash completion, made from the same option
// tables as its help, so that the three never disagree.
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.hpp"

namespace cli {

// What a manual says beyond the options: its sections in order, each a title and paragraphs
// (separated by blank lines; a line starting with two blanks is kept as it stands).
struct ManualSection {
  std::string title;
  std::string text;
};

struct Manual {
  std::string name;                   // "ringinspect"
  std::string summary;                // the NAME line's words after the dash
  std::vector<std::string> synopsis;  // lines, the program's name first
  std::string description;
  // The options of a program without commands, by the sections of its help (`group`), each
  // section under its title ("" first); or the commands of a program of commands.
  std::vector<Option> options;
  std::vector<std::pair<std::string, std::string>> groups;  // group, title
  std::vector<Command> commands;
  std::vector<ManualSection> sections;  // after the options: exit status, files, see also
};

std::string man_page(const Manual& manual);

// A bash completion script for the program: its commands (if any), then the options of the
// command given; the values of an option with a fixed set of words (`choices` or `words`), and
// file names for an option whose value names a file or a folder.
std::string bash_completion(const Manual& manual);

}  // namespace cli
