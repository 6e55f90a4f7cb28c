/*
 * Turns the program's arguments into one Command: a request for help or the version, a usage
 * error, or the Arguments of a run. CLI11 first fills plain local variables; the checks after it
 * then copy them into Arguments step by step, and the first one that fails ends the parse with its
 * message. Whether an option was given is mostly read from its count, so the defaults in Arguments
 * stand for whatever was left out. The help text is written by hand here and does not come from
 * CLI11.
 */
#include "inspect/command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "inspect/exports.hpp"
#include "inspect/forces.hpp"
#include "inspect/verdict.hpp"

namespace inspect {

// The help text opens with these lines and continues straight after their last newline, so a new
// option has to be listed both here and there.
std::string usage_line() {
  return "usage: ringinspect SNAPFILE [--svg OUT.svg] [--plot FILE] [picture options]\n"
         "                   [--export lammps DIR [--step DT]] [--export xyz FILE]\n"
         "                   [--json | --csv] [--forecast [ORBITS] | --until T] [forecast options]\n";
}

std::string help_text() {
  // Summing every force over all the others costs about the square of the particle count, so the
  // root of the pair budget is the largest count summed in full; a budget of 1e8 would print
  // 10000. The cast drops the fraction.
  auto everyCharge = std::to_string(static_cast<long>(std::sqrt(kPairBudget)));
  char shift[16];
  // One significant digit in exponent form, so 2.5e-16 would read 2e-16; the text is a few
  // characters long and fits the buffer.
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
         "  --size SIZE     the picture's size: a width, or WIDTHxHEIGHT, in px (the default\n"
         "                  unit), pt, in, cm or mm: 3.4in, 3.4x2.6in, 1600x900; default\n"
         "                  1200x860 px. PDF and SVG are sized in points (a pixel is a point)\n"
         "  --dpi N         pixels per inch of a PNG picture sized in in, cm, mm or pt (300)\n"
         "  --font-size PT  the size of the picture's smallest text (default: a hundredth of\n"
         "                  the width, 7 pt at the least)\n"
         "  --panels WHICH  face (along the rotation axis), edge (edge-on) or both (default)\n"
         "  --no-legend     leave out the title, the captions and the legend\n"
         "  --export lammps DIR\n"
         "                  write DIR/ring.data and DIR/in.ring for LAMMPS (lj units, Coulomb\n"
         "                  coupling 1): run it with `cd DIR && lmp -in in.ring`\n"
         "  --step DT       the LAMMPS time step in tU (default: 1/" +
         std::to_string(kStepsPerPeriod) + " of the shortest\n"
         "                  circle period)\n"
         "  --export xyz FILE\n"
         "                  write FILE as extended XYZ (positions, velocities, masses, charges)\n"
         "                  for ASE, OVITO and other viewers\n"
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
         "Energies are also given in eV and hartree, lengths in m and bohr radii, times in\n"
         "s and fs, from the trailer's units and the CODATA 2018 constants.\n"
         "\n"
         "A picture or an exported file is put in place only when it is complete; an output\n"
         "that names the snapshot itself is refused.\n"
         "\n"
         "Exit status: 0 " + exit_meaning(kPasses) + ", 1 inconsistent or out of balance,\n"
         "  2 " + exit_meaning(kUnreadable) + ".\n";
}

namespace {

// The picture options into `args.picture`; why not, when they are wrong or there is no picture.
std::optional<std::string> picture_options(const std::vector<CLI::Option*>& given,
                                           const std::string& size, double dpi, double fontSize,
                                           const std::string& panels, bool noLegend,
                                           Arguments& args) {
  // With none of the picture options given there is nothing to check, and the picture keeps its
  // defaults even when no picture is drawn.
  bool any = std::any_of(given.begin(), given.end(), [](CLI::Option* o) { return o->count() > 0; });
  if (!any) return std::nullopt;
  // Reads what the caller has already stored, so --svg and --plot must be in `args` before this
  // function runs.
  if (!args.svg && !args.plot) {
    return std::string("the picture options (--size, --dpi, --font-size, --panels, --no-legend) "
                       "need --svg or --plot");
  }
  // Values go straight into the arguments, so an error further down leaves them partly set; the
  // caller then returns the error and drops them.
  PictureOptions& o = args.picture;
  if (given[0]->count() > 0) {
    auto parsed = parse_picture_size(size);
    if (auto* error = std::get_if<std::string>(&parsed)) return "--size " + size + ": " + *error;
    const PictureSize& s = std::get<PictureSize>(parsed);
    o.width = s.width;
    o.height = s.height;
    o.pixels = s.pixels;
  }
  if (given[1]->count() > 0) {
    // The range test is negated so that NaN, which fails both comparisons, is refused as well.
    if (!(dpi >= 10.0 && dpi <= 4800.0)) return std::string("--dpi needs a number from 10 to 4800");
    o.dpi = dpi;
  }
  if (given[2]->count() > 0) {
    if (!(fontSize >= 1.0 && fontSize <= 200.0)) {
      return std::string("--font-size needs a size in points from 1 to 200");
    }
    o.fontSize = fontSize;
  }
  if (given[3]->count() > 0) {
    std::optional<Panels> which = parse_panels(panels);
    if (!which) return "--panels " + panels + ": give face, edge or both";
    o.panels = *which;
  }
  // Needs no count test: the flag is false unless given, which leaves the legend on.
  o.legend = !noLegend;
  return std::nullopt;
}

}  // namespace

Command parse_command_line(int argc, char** argv) {
  CLI::App app{"ringinspect"};
  // Without a name this removes CLI11's built-in help flag, which would otherwise clash with the
  // -h,--help added below.
  app.set_help_flag();  // the help text is our own
  bool help = false, version = false, json = false, csv = false;
  std::string snapFile, svg, plot;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  // A name without dashes makes this positional. It is not marked as required, so that --help and
  // --version parse on their own; a missing name is caught after them.
  app.add_option("SNAPFILE", snapFile);
  CLI::Option* svgOption = app.add_option("--svg", svg);
  CLI::Option* plotOption = app.add_option("--plot", plot);
  CLI::Option* jsonFlag = app.add_flag("--json", json);
  CLI::Option* csvFlag = app.add_flag("--csv", csv);
  // Giving both is a parse error, so the choice of output further down never has to rank them.
  jsonFlag->excludes(csvFlag);
  // Constructed on the app before the parse and read only after it.
  ForecastOptions forecastOptions(app);
  std::string size, panels;
  // These zeros are never used as settings: each number is looked at only when its option's count
  // is above zero.
  double dpi = 0.0, fontSize = 0.0, step = 0.0;
  bool noLegend = false;
  // Each pair is a format and its target: `--export xyz out.xyz` gives {"xyz", "out.xyz"}. The
  // option can be repeated.
  std::vector<std::pair<std::string, std::string>> exports;
  // picture_options() addresses these by position, 0 for --size up to 3 for --panels, so the order
  // must stay as it is and a new option belongs at the end.
  std::vector<CLI::Option*> pictureOptions = {
      app.add_option("--size", size), app.add_option("--dpi", dpi),
      app.add_option("--font-size", fontSize), app.add_option("--panels", panels),
      app.add_flag("--no-legend", noLegend)};
  app.add_option("--export", exports);
  CLI::Option* stepOption = app.add_option("--step", step);
  try {
    // Throws on unknown options, on text that is no number where one is needed, and on options
    // that exclude each other.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return UsageError{e.what()};
  }
  // Help and version come before the remaining checks, so they work without a snapshot; help wins
  // when both are given.
  if (help) return ShowHelp{};
  if (version) return ShowVersion{};
  ForecastOptions::Outcome forecast = forecastOptions.read(snapFile);
  if (!forecast.error.empty()) return UsageError{forecast.error};
  if (snapFile.empty()) return UsageError{"no snapshot file named"};

  Arguments args;
  args.forecast = forecast.request;
  args.snapFile = snapFile;
  args.output = json ? Output::json : csv ? Output::csv : Output::table;
  // Tested by count and not by an empty string, so that `--svg ""` is reported instead of being
  // ignored.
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
  // Has to follow the two blocks above, which set the pictures it looks for.
  if (auto error = picture_options(pictureOptions, size, dpi, fontSize, panels, noLegend, args)) {
    return UsageError{*error};
  }
  // The format names are checked here, not by CLI11; the requests keep the order of the command
  // line.
  for (const auto& [format, target] : exports) {
    if (target.empty()) return UsageError{"--export " + format + " needs a name to write to"};
    if (format == "lammps") {
      args.exports.push_back({ExportFormat::lammps, target});
    } else if (format == "xyz") {
      args.exports.push_back({ExportFormat::xyz, target});
    } else {
      return UsageError{"--export " + format +
                        ": the formats are lammps (a folder) and xyz (a file)"};
    }
  }
  if (stepOption->count() > 0) {
    // Searches the requests collected by the loop above, so it must come after it. An xyz export
    // alone does not accept a time step.
    bool lammps = std::any_of(args.exports.begin(), args.exports.end(), [](const ExportRequest& e) {
      return e.format == ExportFormat::lammps;
    });
    if (!lammps) {
      return UsageError{"--step sets the time step of --export lammps, which is not given"};
    }
    // The negated comparison refuses zero, negative steps and NaN; infinity passes it and needs
    // the second test.
    if (!(step > 0.0) || !std::isfinite(step)) {
      return UsageError{"--step needs a positive time step in tU"};
    }
    args.step = step;
  }
  return args;
}

}  // namespace inspect
