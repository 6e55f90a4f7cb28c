// Stands in for the `radii` command until its design lands.
#include <iostream>

#include "ringmodel/exit_status.hpp"
#include "ringmodel/radii_command.hpp"

namespace ringmodel {

void add_radii_command(CLI::App& app) {
  CLI::App* radii = app.add_subcommand("radii", "design radii for which every circle is bound (not built yet)");
  radii->allow_extras();
  radii->callback([] {
    std::cerr << "ringmodel radii: not built yet\n";
    end_command(kErrors);
  });
}

}  // namespace ringmodel
