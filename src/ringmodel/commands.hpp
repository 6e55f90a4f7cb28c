#pragma once
// The commands of ringmodel, each added to the program's command line with its options.
#include <CLI/CLI.hpp>

namespace ringmodel {

void add_new_command(CLI::App& app);
void add_check_command(CLI::App& app);
void add_run_command(CLI::App& app);

}  // namespace ringmodel
