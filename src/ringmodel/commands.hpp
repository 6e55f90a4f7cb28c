#pragma once
// The commands of ringmodel, each as the table of its options and the work it does, for the
// program's command line.
#include <functional>

#include "cli/command_line.hpp"

namespace ringmodel {

cli::Command new_command();
cli::Command check_command();
cli::Command radii_command();
cli::Command run_command();
cli::Command build_command();

struct DesignOptions;
// `design`'s table; `run` does its work (design/design_run.hpp in the designer program, or
// run_designer, which hands the command line on to it).
using DesignRun = std::function<int(DesignOptions&)>;
cli::Command design_command(const DesignRun& run);

// The designer program, found beside ringmodel or on PATH, run in place of this process with the
// command line `argv` (ringmodel's own, "design" and its options); returns only by throwing
// cli::Error when it cannot be run.
inline constexpr const char* kDesignerProgram = "ringmodel-design";
[[noreturn]] int run_designer(char** argv);

}  // namespace ringmodel
