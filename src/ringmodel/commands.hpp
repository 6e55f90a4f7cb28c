#pragma once
// The commands of ringmodel, each added to the program's command line with its options.
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace ringmodel {

void add_new_command(CLI::App& app);
void add_check_command(CLI::App& app);
// `after_separator`: the words after "--" on the command line, which go to ringinit as they are.
void add_run_command(CLI::App& app, const std::vector<std::string>& after_separator);

}  // namespace ringmodel
