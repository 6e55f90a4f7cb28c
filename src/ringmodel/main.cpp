// ringmodel: writes and checks parameter files for ringinit, designs radii for which every
// circle is bound, and runs a model end to end.
#include <CLI/CLI.hpp>

#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/radii_command.hpp"

#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  // Everything after "--" of the run command is ringinit's, word for word.
  std::vector<std::string> ringinit_words;
  int parsed = argc;
  if (argc > 1 && std::string_view(argv[1]) == "run") {
    for (int i = 2; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--") {
        ringinit_words.assign(argv + i + 1, argv + argc);
        parsed = i;
        break;
      }
    }
  }

  CLI::App app{"ringmodel: parameter files for ringinit, radii that bind every circle, and whole runs", "ringmodel"};
  app.set_version_flag("--version", std::string("ringmodel ") + RINGINIT_VERSION);
  app.require_subcommand(1);
  app.footer(std::string(ringmodel::kStatusHelp) + "\nEvery command has --help.");
  ringmodel::add_new_command(app);
  ringmodel::add_check_command(app);
  ringmodel::add_radii_command(app);
  ringmodel::add_run_command(app, ringinit_words);
  try {
    app.parse(parsed, argv);
  } catch (const CLI::RuntimeError& e) {
    return e.get_exit_code();  // a command's own status
  } catch (const CLI::ParseError& e) {
    // Help and version end with 0; every wrong option or value with 2.
    return app.exit(e) == 0 ? ringmodel::kClean : ringmodel::kErrors;
  }
  return ringmodel::kClean;
}
