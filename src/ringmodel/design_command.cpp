// `ringmodel design`: radii and start phases for a model that lasts, and the files that make it.
//
//   ringmodel design --circles N --charges Q [new's options] [-o FILE] [--force] [--json]
//   ringmodel design --charges 2,8 [--nucleus-charge Z] [...]
//
// Its option table, for ringmodel's command line, help, manual page and completion. The work
// (design/design_run.hpp) takes the forecast, which brings LAPACK with it: it runs in a program of
// its own, ringmodel-design beside ringmodel, so that every other command of ringmodel loads no
// more than it needs (ringmodel radii and check under a tight address-space limit). ringmodel
// hands the whole command line on to it, as this very process (exec): no output passes between
// two programs, and a signal finds the process it was sent to.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/child.hpp"
#include "cli/failure.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/design_options.hpp"
#include "ringmodel/model_options.hpp"

namespace ringmodel {

int run_designer(char** argv) {
  const std::optional<std::filesystem::path> designer = cli::find_program(kDesignerProgram);
  if (!designer) {
    throw cli::Error(cli::Failure::usage, std::string(kDesignerProgram) +
                                              " (the program that designs and forecasts) is neither beside ringmodel "
                                              "nor on PATH; nothing written");
  }
  ::execv(designer->c_str(), argv);
  throw cli::Error(cli::Failure::usage,
                   "cannot run " + designer->string() + ": " + std::strerror(errno) + "; nothing written");
}

cli::Command design_command(const DesignRun& run) {
  auto o = std::make_shared<DesignOptions>();
  cli::Command cmd;
  cmd.name = "design";
  cmd.summary =
      "design radii and start phases for a ring model that lasts: the longest time until the first circle breaks "
      "up, every circle bound at the start; and write the files that make it";
  add_model_options(cmd, o, OptionsFor::design);
  cmd.options.push_back({.names = "--nucleus-charge",
                         .help = "charge of the nucleus, in elementary charges (default: the number of circle "
                                 "charges); other than that, the design is a model file for ringmodel build",
                         .placeholder = "Z",
                         .text = &o->nucleus_charge});
  cmd.options.push_back({.names = "--margin",
                         .help = "the least net pull nZ - As (qZ - As) every circle keeps at the start",
                         .placeholder = "M",
                         .text = &o->margin,
                         .show_default = true});
  cmd.options.push_back({.names = "--swing",
                         .help = "the largest swing of a circle's radius, relative to it, that the other circles' "
                                 "pull may give it (the estimate); smaller: wider gaps",
                         .placeholder = "S",
                         .text = &o->swing,
                         .show_default = true});
  cmd.options.push_back({.names = "--orbits",
                         .help = "orbits of circle 1 the forecasts follow (default: a quarter beyond the shortest "
                                 "linear ceiling)",
                         .placeholder = "N",
                         .text = &o->orbits});
  cmd.options.push_back(
      {.names = "--no-forecast", .help = "the cheap estimate alone, without the forecasts", .flag = &o->no_forecast});
  cmd.options.push_back({.names = "--long",
                         .help = "no budget: follow every forecast to the horizon however long it takes (otherwise "
                                 "each stops once it has spent twice its estimate, or after about 60 s)",
                         .flag = &o->long_run});
  cmd.options.push_back({.names = "-o,--output",
                         .help = "the parameter file (KoVaLmp2.dat; the radii and phase files go beside it), or "
                                 "for circles ringinit cannot describe the model file (ring-2-8.toml)",
                         .placeholder = "FILE",
                         .text = &o->output});
  cmd.options.push_back({.names = "--force", .help = "replace files that exist", .flag = &o->force});
  cmd.options.push_back({.names = "--json", .help = "the report as JSON on standard output", .flag = &o->json});
  cmd.footer =
      "The design starts from the tightest radii that bind (ringmodel radii), widens the gaps until\n"
      "the estimated swing of every circle from the others' pull keeps within --swing, chooses the\n"
      "start phases that keep it smallest, and has the forecast integrate the designs side by side\n"
      "with the tightest one. Its files are written together, whole or not at all.\n"
      "Exit status: 0 designed and written; 2 nothing written (a bad option or value, circles no\n"
      "radii bind, a file that exists or cannot be written).";
  cmd.run = [o, run](const std::vector<std::string>&) { return run(*o); };
  return cmd;
}

}  // namespace ringmodel
