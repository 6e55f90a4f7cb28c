#pragma once
// The files a command line asks ringinspect to write, and those refused before anything runs:
// an output that would overwrite the snapshot being read, two outputs that name one file (however
// named: links and hard links included), an output in the file standard output goes to.
#include <optional>
#include <string>
#include <vector>

#include "ringinspect/command_line.hpp"

namespace ringinspect {

// The pictures asked for: --svg, then --plot.
std::vector<PictureRequest> pictures_of(const Arguments& args);

// Why the outputs of `args` cannot be written for the snapshot `snapFile`; nothing when they
// can. Outputs to standard output ("-") are the command line's to keep apart.
std::optional<std::string> clashing_outputs(const Arguments& args, const std::string& snapFile);

}  // namespace ringinspect
