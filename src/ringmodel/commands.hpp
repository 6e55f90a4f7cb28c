#pragma once
// The commands of ringmodel, each as the table of its options and the work it does, for the
// program's command line.
#include "cli/command_line.hpp"

namespace ringmodel {

cli::Command new_command();
cli::Command check_command();
cli::Command radii_command();
cli::Command run_command();
cli::Command build_command();
cli::Command design_command();

}  // namespace ringmodel
