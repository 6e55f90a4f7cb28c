// ringmodel: writes and checks parameter files for ringinit, designs radii for which every
// circle is bound, and runs a model end to end.
#include <CLI/CLI.hpp>

#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/radii_command.hpp"

int main(int argc, char** argv) {
  CLI::App app{"ringmodel: parameter files for ringinit, radii that bind every circle, and whole runs", "ringmodel"};
  app.set_version_flag("--version", std::string("ringmodel ") + RINGINIT_VERSION);
  app.require_subcommand(1);
  app.footer(std::string(ringmodel::kStatusHelp) + "\nEvery command has --help.");
  ringmodel::add_new_command(app);
  ringmodel::add_check_command(app);
  ringmodel::add_radii_command(app);
  ringmodel::add_run_command(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    return e.get_exit_code();  // a command's own status
  } catch (const CLI::ParseError& e) {
    // Help and version end with 0; every wrong option or value with 2.
    return app.exit(e) == 0 ? ringmodel::kClean : ringmodel::kErrors;
  }
  return ringmodel::kClean;
}
