// ringmodel: writes and checks parameter files for ringinit, designs radii for which every
// circle is bound, and runs a model end to end.
#include <string>

#include "cli/command_line.hpp"
#include "cli/program.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"

int main(int argc, char** argv) {
  // `design` runs in the designer program, with this command line.
  const auto designer = [argv](ringmodel::DesignOptions&) { return ringmodel::run_designer(argv); };
  cli::start("ringmodel");
  const cli::Program program{
      "ringmodel",
      "ringmodel: parameter files for ringinit, radii that bind every circle, whole runs, ring models of "
      "circles of their own built into snapshots, and designs that last",
      std::string(ringmodel::kStatusHelp) + "\nEvery command has --help.",
      {ringmodel::new_command(), ringmodel::check_command(), ringmodel::radii_command(), ringmodel::run_command(),
       ringmodel::build_command(), ringmodel::design_command(designer)}};
  return cli::run_command_line(program, argc, argv, ringmodel::status_of);
}
