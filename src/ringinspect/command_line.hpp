#pragma once
// ringinspect's command line: SNAPFILE... [--svg OUT.svg] [--plot FILE] [picture options]
// [--export lammps DIR] [--export xyz FILE] [--step DT] [--json | --csv], the forecast's options
// (forecast/request.hpp), --help, --version. "-" names standard input as a snapshot and standard
// output as a file written.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.hpp"
#include "ringinspect/export_run.hpp"
#include "inspect/picture_file.hpp"
#include "inspect/picture_options.hpp"
#include "ringinspect/forecast/request.hpp"

namespace ringinspect {

struct PictureRequest {
  std::string option;  // "--svg" or "--plot", for messages
  std::string file;    // "-": standard output
  inspect::PictureFormat format = inspect::PictureFormat::svg;
};

enum class Output { table, json, csv };

struct Arguments {
  std::vector<std::string>
      snapFiles;  // in the order given, each checked in turn; "-": standard input
  std::optional<PictureRequest> svg;
  std::optional<PictureRequest> plot;
  inspect::PictureOptions picture;  // for both pictures
  std::vector<ExportRequest> exports;
  double step = 0.0;  // the integrator's time step in tU; 0: its own choice
  Output output = Output::table;
  std::optional<ForecastRequest> forecast;
  // The option whose file goes to standard output ("--svg -"), if one does: the table then goes
  // to standard error.
  std::string toStandardOutput;
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string message;
};

using Command = std::variant<Arguments, ShowHelp, ShowVersion, UsageError>;

Command parse_command_line(int argc, char** argv);

// The help, made from the option table (cli/option_help.hpp) and the words around it; its first
// line is the usage line that follows every usage error.
std::string help_text();
// The option table, for a manual and a completion script.
std::vector<cli::Option> option_rows();
std::string usage_line();

}  // namespace ringinspect
