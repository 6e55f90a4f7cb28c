#pragma once
// A program's command line from the tables its commands hand over: the one place where options
// are registered with the parser, so that the parser's headers are compiled once per program.
// For a program of commands, help and version are answered here; a wrong command line ends with
// the program's usage status; a command runs under cli::run_work, which maps what escapes it to
// its status. A program without commands has its command line parsed (parse_options) and goes on
// from there itself.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cli/failure.hpp"

namespace cli {

// One option of a command. Values are taken as text; the command converts them when it runs
// (see option_values.hpp), so that a refusal quotes them as typed.
struct Option {
  std::string names = {};        // "--circles", "-o,--output", or a positional in capitals: "FILE"
  // What the option does, for the help (and a manual or a completion script made from the
  // table). A program that writes its own help (option_help.hpp) may break it into lines.
  std::string help = {};
  std::string placeholder = {};  // how the parser's help and messages show the value ("N"); empty for a flag
  std::string* text = nullptr;   // the value of an option that takes one
  // Every value of an option that may be given several times, in order; each time it takes
  // `values_each` of them ("--export xyz FILE": 2), the last time perhaps fewer.
  std::vector<std::string>* texts = nullptr;
  int values_each = 1;
  bool* flag = nullptr;          // a flag: set when given
  std::vector<std::string> choices = {};  // the only values allowed, when not empty
  std::vector<std::string> words = {};    // the values a completion offers, checked by the command
  bool required = false;
  bool value_optional = false;  // the value may be left out (`--forecast` or `--forecast 5`)
  bool show_default = false;    // the help shows the value `text` holds before parsing
  std::function<void()> given = {};  // told when the option is given, also with an empty value
  std::string excludes = {};         // the names of an option that may not be given with this one
  // For a program that writes its own help: how the help writes the option with its value
  // ("--svg OUT.svg", "--forecast [ORBITS]"; empty: its names), the section of the help it
  // stands in (empty: the first), and whether the row is only a further form of the option
  // before it, for the help alone ("--export xyz FILE" after "--export lammps DIR").
  std::string synopsis = {};
  std::string group = {};
  bool help_only = false;
};

struct Command {
  std::string name;
  std::string summary;  // one line for the program's help
  std::string footer;   // after the options in the command's help: what it does, its statuses
  std::vector<Option> options;
  // The words after the options, and every word after "--", are handed to `run` as they are
  // (arguments for another program), rather than refused.
  bool takes_rest = false;
  // Standard output is the command's product: a standard output that cannot be written changes
  // the status (see run_work). Otherwise the command's own status stands.
  bool output_is_product = true;
  std::function<int(const std::vector<std::string>& rest)> run;
};

struct Program {
  std::string name;     // "ringmodel"
  std::string summary;  // the first line of its help
  std::string footer;   // the end of its help: the exit statuses
  std::vector<Command> commands;
};

// Parses the command line and runs the command it names; the exit status. --help and --version
// print to standard output and give 0; a wrong command line is said on standard error and
// gives status_of(Failure::usage).
int run_command_line(const Program& program, int argc, char** argv, StatusOf status_of);

// A program without commands (`PROGRAM FILE [options]`) that writes its own help: its command
// line parsed into the table's variables; help and version are options of the table as any other.
struct Parsed {
  std::string error;            // why the command line is wrong; empty when it is right
  std::set<std::string> given;  // the options given, by their `names` as the table writes them
  bool gave(const std::string& names) const { return given.count(names) > 0; }
};
Parsed parse_options(const std::vector<Option>& options, int argc, char** argv);

}  // namespace cli
