// Stand-in for the companion's entry while the radii command is built on its own; the
// companion's own entry replaces it.
#include <CLI/CLI.hpp>

#include "ringmodel/radii_command.hpp"

int main(int argc, char** argv) {
  CLI::App app{"ringmodel: companion of ringinit"};
  app.require_subcommand(1);
  ringmodel::add_radii_command(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 || e.get_name() == "RuntimeError" ? status : 2;
  }
  return 0;
}
