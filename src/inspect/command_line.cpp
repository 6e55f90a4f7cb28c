#include "inspect/command_line.hpp"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>

#include "inspect/forces.hpp"
#include "inspect/verdict.hpp"

namespace inspect {

std::string usage_line() {
  return "usage: ringinspect SNAPFILE [--svg OUT.svg] [--plot FILE] [--json | --csv]\n"
         "                   [--forecast [ORBITS] | --until T] [forecast options]\n";
}

std::string help_text() {
  auto everyCharge = std::to_string(static_cast<long>(std::sqrt(kPairBudget)));
  char shift[16];
  std::snprintf(shift, sizeof shift, "%.0e", kPositionShift);
  return usage_line() +
         "       ringinspect --help | --version\n"
         "\n"
         "Checks a snapshot: its totals against its header, the energies, and the force\n"
         "balance of every circle of charges; prints a table of what it found.\n"
         "\n"
         "  --svg OUT.svg   also draw the system as SVG into OUT.svg\n"
         "  --plot FILE     also draw it into FILE, as SVG, PNG or PDF by the extension\n"
         "                  (.svg, .png, .pdf)\n"
         "  --json          print the results as one JSON document instead of the table\n"
         "  --csv           print only the table of the circles (and the central body as\n"
         "                  row 0), as comma-separated values\n"
         "  --version       print the version and exit\n"
         "  -h, --help      print this help and exit\n"
         "\n"
         "Force balance: each charge's pull toward the rotation axis, seen from the central\n"
         "body, against its mass times speed squared over its distance from the axis; and\n"
         "the pull on the central body against its recoil from the charges turning about\n"
         "it (the sum of their m v^2 / r). Relative residuals within 1e-9 pass,\n"
         "or within what the positions can resolve where that is more: near the edge of\n"
         "binding the net pull is a small difference of large pushes and pulls, known no\n"
         "better than the change that moving every position by " + std::string(shift) +
         " of its distance from\n"
         "the origin could make. The output shows each circle's limit where it was widened.\n"
         "Up to " + everyCharge + " particles every force is summed over all the others.\n"
         "Beyond that the central body and an evenly spaced sample of each circle's charges\n"
         "(at least one per circle) are summed, and every other charge is judged by its own\n"
         "speed and distance against its circle's mean pull, so that a single changed\n"
         "velocity is still found. Beyond 1000 circles (charges each at a distance of its\n"
         "own) one charge on each of as many circles as the budget allows is summed, and\n"
         "the other circles are not judged. The output says which was done.\n"
         "\n"
         "A picture is put in place only when it is complete; an output that names the\n"
         "snapshot itself is refused.\n"
         "\n"
         "Exit status: 0 " + exit_meaning(kPasses) + ", 1 inconsistent or out of balance,\n"
         "  2 " + exit_meaning(kUnreadable) + ".\n";
}

Command parse_command_line(int argc, char** argv) {
  CLI::App app{"ringinspect"};
  app.set_help_flag();  // the help text is our own
  bool help = false, version = false, json = false, csv = false;
  std::string snapFile, svg, plot;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  app.add_option("SNAPFILE", snapFile);
  CLI::Option* svgOption = app.add_option("--svg", svg);
  CLI::Option* plotOption = app.add_option("--plot", plot);
  CLI::Option* jsonFlag = app.add_flag("--json", json);
  CLI::Option* csvFlag = app.add_flag("--csv", csv);
  jsonFlag->excludes(csvFlag);
  ForecastOptions forecastOptions(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return UsageError{e.what()};
  }
  if (help) return ShowHelp{};
  if (version) return ShowVersion{};
  ForecastOptions::Outcome forecast = forecastOptions.read(snapFile);
  if (!forecast.error.empty()) return UsageError{forecast.error};
  if (snapFile.empty()) return UsageError{"no snapshot file named"};

  Arguments args;
  args.forecast = forecast.request;
  args.snapFile = snapFile;
  args.output = json ? Output::json : csv ? Output::csv : Output::table;
  if (svgOption->count() > 0) {
    if (svg.empty()) return UsageError{"--svg needs a file name"};
    args.svg = PictureRequest{"--svg", svg, PictureFormat::svg};
  }
  if (plotOption->count() > 0) {
    std::optional<PictureFormat> format = format_from_name(plot);
    if (!format) {
      return UsageError{"--plot " + plot +
                        ": the format comes from the extension, which must be .svg, .png or .pdf"};
    }
    args.plot = PictureRequest{"--plot", plot, *format};
  }
  return args;
}

}  // namespace inspect
