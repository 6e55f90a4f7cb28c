// ringmodel-design: the designer program, in which `ringmodel design` runs (ringmodel hands its
// command line on to it, design_command.cpp); its command line is that command's.
#include <string>

#include "cli/command_line.hpp"
#include "cli/program.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/design/design_run.hpp"
#include "ringmodel/exit_status.hpp"

int main(int argc, char** argv) {
  cli::start("ringmodel");
  const cli::Program program{
      "ringmodel",
      "ringmodel-design: the designer of ringmodel design, which ringmodel runs (ringmodel design --help)",
      std::string(ringmodel::kStatusHelp),
      {ringmodel::design_command(ringmodel::run_design)}};
  return cli::run_command_line(program, argc, argv, ringmodel::status_of);
}
