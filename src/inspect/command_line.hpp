#pragma once
// ringinspect's command line: SNAPFILE [--svg OUT.svg] [--plot FILE] [--json | --csv] and the
// forecast's options (forecast_request.hpp), --help, --version.
#include <optional>
#include <string>
#include <variant>

#include "inspect/forecast_request.hpp"
#include "inspect/picture_file.hpp"

namespace inspect {

struct PictureRequest {
  std::string option;  // "--svg" or "--plot", for messages
  std::string file;
  PictureFormat format = PictureFormat::svg;
};

enum class Output { table, json, csv };

struct Arguments {
  std::string snapFile;
  std::optional<PictureRequest> svg;
  std::optional<PictureRequest> plot;
  Output output = Output::table;
  std::optional<ForecastRequest> forecast;
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string message;
};

using Command = std::variant<Arguments, ShowHelp, ShowVersion, UsageError>;

Command parse_command_line(int argc, char** argv);

// The help text; its first line is the usage line that follows every usage error.
std::string help_text();
std::string usage_line();

}  // namespace inspect
