/*
 * Turns the command line into one of four results: arguments to run with, a request for the help
 * or for the version, or a usage error with its message. One option table ties the options to the
 * fields of an OptionTexts; the parser fills these, and read_arguments then converts them, checks
 * them against one another and builds the Arguments. The help text and the option rows come from
 * the same table, so an option's wording is kept in one place. The checks hand back their messages
 * as return values; a number that cannot be read arrives as cli::Error instead and becomes a usage
 * error at the entry point.
 */
#include "ringinspect/command_line.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/command_line.hpp"
#include "cli/option_help.hpp"
#include "cli/option_values.hpp"
#include "inspect/exports.hpp"
#include "ringinspect/exit_status.hpp"
#include "ringinspect/same_file.hpp"
#include "snapshot/forces.hpp"

namespace ringinspect {

// Must end with a line break: help_text goes on directly after it with a second line, indented by
// seven spaces to stand under the text after "usage: ".
std::string usage_line() {
  return "usage: ringinspect SNAPFILE... [--svg OUT.svg] [--plot FILE] [picture options]\n"
         "                   [--export lammps DIR [--step DT]] [--export xyz FILE]\n"
         "                   [--json | --csv] [--forecast [ORBITS] | --until T] [forecast options]\n";
}

namespace {

// The picture options as the command line gives them.
struct PictureTexts {
  // Numbers stay text until picture_options converts them, and messages about --size and --panels
  // quote the text as typed.
  std::string size, dpi, fontSize, panels;
  bool noLegend = false;
};

// Every option as the command line gives it, before it is read and checked.
struct OptionTexts {
  // The option table holds the addresses of these fields, so an OptionTexts has to stay in place
  // for as long as its table is in use.
  bool help = false, version = false, json = false, csv = false;
  std::vector<std::string> snapFiles;
  std::string svg, plot, format, step;
  PictureTexts picture;
  std::vector<std::string> exports;  // format, name, format, name, ...
  // Has its own part in both steps: table() supplies its rows to option_table, and read() turns
  // the parsed values into a request in read_arguments.
  ForecastOptions forecast;
};

// The picture options into `args.picture`; why not, when they are wrong or there is no picture.
std::optional<std::string> picture_options(const cli::Parsed& parsed, const PictureTexts& t, Arguments& args) {
  // With none of these options the defaults in `args.picture` stand and no picture is needed;
  // without this early return a plain check of a snapshot would be refused for drawing nothing.
  const bool any = parsed.gave("--size") || parsed.gave("--dpi") || parsed.gave("--font-size") ||
                   parsed.gave("--panels") || parsed.gave("--no-legend");
  if (!any) return std::nullopt;
  // Relies on `args.svg`, `args.plot` and `args.forecast`, so read_arguments has to fill them
  // before it calls this function; otherwise `--plot a.png --dpi 600` would be refused as having
  // no picture.
  const bool forecastPicture = args.forecast && !args.forecast->plot.empty();
  if (!args.svg && !args.plot && !forecastPicture) {
    return std::string("the picture options (--size, --dpi, --font-size, --panels, --no-legend) "
                       "need --svg, --plot or --forecast-plot");
  }
  // A forecast picture alone satisfies the check above, but it has no panels to choose from, so
  // --panels needs this narrower check.
  if (parsed.gave("--panels") && !args.svg && !args.plot) {
    return std::string("--panels chooses the panels of the snapshot's picture, which needs --svg or --plot");
  }
  inspect::PictureOptions& o = args.picture;
  if (parsed.gave("--size")) {
    // The result holds either a message or a size. The message is tested first, because std::get
    // for the size would throw if the variant held the text.
    auto size = inspect::parse_picture_size(t.size);
    if (auto* error = std::get_if<std::string>(&size)) return "--size " + t.size + ": " + *error;
    const inspect::PictureSize& s = std::get<inspect::PictureSize>(size);
    o.width = s.width;
    o.height = s.height;
    o.pixels = s.pixels;
    // Records that the size came from the command line, which the numbers alone cannot show when
    // they equal the defaults; dpiGiven does the same for the density.
    o.sizeGiven = true;
  }
  if (parsed.gave("--dpi")) {
    const double dpi = cli::real_value("--dpi", t.dpi);
    // Written as a negated range so that NaN is refused too: every comparison with it is false,
    // and `dpi < 10 || dpi > 4800` would let it through. Both ends, 10 and 4800, are accepted.
    if (!(dpi >= 10.0 && dpi <= 4800.0)) return std::string("--dpi needs a number from 10 to 4800");
    o.dpi = dpi;
    o.dpiGiven = true;
  }
  if (parsed.gave("--font-size")) {
    const double fontSize = cli::real_value("--font-size", t.fontSize);
    // The same negated form as for --dpi, again to refuse NaN; 1 and 200 themselves are accepted.
    if (!(fontSize >= 1.0 && fontSize <= 200.0)) {
      return std::string("--font-size needs a size in points from 1 to 200");
    }
    o.fontSize = fontSize;
  }
  if (parsed.gave("--panels")) {
    std::optional<inspect::Panels> which = inspect::parse_panels(t.panels);
    if (!which) return "--panels " + t.panels + ": give face, edge or both";
    o.panels = *which;
  }
  // The option is a negative and the field a positive: `--dpi 600` alone leaves noLegend false and
  // so sets legend to true.
  o.legend = !t.noLegend;
  return std::nullopt;
}

// The picture format that --format names, for a picture written to standard output.
std::optional<inspect::PictureFormat> format_named(const std::string& name) {
  // The match is exact, so "PNG" or ".png" gives nothing, which read_arguments reports as a usage
  // error. A format added here also belongs in the words of the --format row.
  if (name == "svg") return inspect::PictureFormat::svg;
  if (name == "png") return inspect::PictureFormat::png;
  if (name == "pdf") return inspect::PictureFormat::pdf;
  return std::nullopt;
}

// What goes to standard output, and what may not: one product at most (the table, which then
// goes to standard error, gives way to a file written there), and with several snapshots no
// file of one snapshot, which one name cannot hold for each.
std::optional<std::string> output_conflicts(const OptionTexts& t, Arguments& args) {
  // `option` is both message text and a key: the loop over the products compares it with "--export
  // lammps", so the spelling there and where the entry is made must agree.
  struct Named {
    std::string option, file;
  };
  std::vector<Named> files;
  if (args.svg) files.push_back({"--svg", args.svg->file});
  if (args.plot) files.push_back({"--plot", args.plot->file});
  for (const ExportRequest& e : args.exports) {
    files.push_back({e.format == ExportFormat::lammps ? "--export lammps" : "--export xyz", e.target});
  }
  if (args.forecast) {
    files.push_back({"--forecast-plot", args.forecast->plot});
    files.push_back({"--trajectory", args.forecast->trajectory});
    files.push_back({"--end-state", args.forecast->endState});
  }
  // Forecast files that were not asked for were added with empty names. Left in the list, they
  // would make the next check refuse every forecast of several snapshots.
  std::erase_if(files, [](const Named& f) { return f.file.empty(); });
  // A name of "-" counts as a file here, so `--svg -` with two snapshots is refused as well. The
  // message names just the first file in the list.
  if (args.snapFiles.size() > 1 && !files.empty()) {
    // The loop that gives each snapshot a file of its own, named as the one given is.
    const Named& f = files.front();
    // The last dot starts an ending only when it comes after the last slash. "out/pic.svg" has its
    // slash at 3 and its dot at 7, giving ".svg"; "out.d/pic" has its dot at 3 and its slash at 5,
    // giving no ending.
    const std::size_t slash = f.file.rfind('/'), dot = f.file.rfind('.');
    const std::string ending = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                   ? f.file.substr(dot) : std::string();
    // For `--plot pic.png` the suggested shell loop turns a.snap into a.png: the shell strips
    // .snap and the ending found above is added.
    return f.option + " " + f.file + " names one file for " + std::to_string(args.snapFiles.size()) +
           " snapshots: check each on a command line of its own (for f in *.snap; do ringinspect \"$f\" " +
           f.option + " \"${f%.snap}" + ending + "\"; done)";
  }
  // Collects whatever claims standard output; two entries or more are an error that names the
  // first two. `--json --plot -` gives "--json" and "--plot -" and is refused.
  std::vector<std::string> products;
  if (t.json) products.push_back("--json");
  if (t.csv) products.push_back("--csv");
  for (const Named& f : files) {
    if (f.file != kStandardStream) continue;
    if (f.option == "--export lammps") {
      return std::string("--export lammps -: the export is a folder of two files, which standard output cannot be");
    }
    products.push_back(f.option + " -");
    // A second "-" would overwrite the first, but then there are two products and the check below
    // fails, so arguments that are accepted hold the single option concerned.
    args.toStandardOutput = f.option;
  }
  if (products.size() > 1) {
    return products[0] + " and " + products[1] + " both write to standard output: give one";
  }
  return std::nullopt;
}

// Every option after parsing, into the arguments; a value that is no number throws cli::Error.
Command read_arguments(const cli::Parsed& parsed, const OptionTexts& t) {
  // `--forecast snap.dat` may name the snapshot.
  std::vector<std::string> snapFiles = t.snapFiles;
  // Has to come before the checks on the list of snapshots: it works on the local copy and may add
  // a name to it, so that `--forecast snap.dat` is not refused for lacking a snapshot.
  ForecastOptions::Outcome forecast = t.forecast.read(parsed, snapFiles);
  if (!forecast.error.empty()) return UsageError{forecast.error};
  if (snapFiles.empty()) return UsageError{"no snapshot file named"};
  if (std::count(snapFiles.begin(), snapFiles.end(), kStandardStream) > 1) {
    return UsageError{"- (standard input) is named twice: it can be read once"};
  }
  for (const std::string& name : snapFiles) {
    if (name.empty()) return UsageError{"a snapshot's name is empty"};
  }

  Arguments args;
  args.forecast = forecast.request;
  args.snapFiles = snapFiles;
  // Testing --json first does not let it win over --csv: both together are refused by
  // output_conflicts, if the parser's `excludes` has not already stopped them.
  args.output = t.json ? Output::json : t.csv ? Output::csv : Output::table;
  if (parsed.gave("--svg")) {
    // An empty name has to be caught here, because output_conflicts drops empty names as files not
    // asked for.
    if (t.svg.empty()) return UsageError{"--svg needs a file name"};
    args.svg = PictureRequest{"--svg", t.svg, inspect::PictureFormat::svg};
  }
  // A picture to standard output takes the format --format names, SVG without it.
  const bool formatGiven = parsed.gave("--format");
  // Without --format this holds svg, so the next test can fail only for a name that was given. A
  // wrong name is therefore reported before a --format that has no use.
  std::optional<inspect::PictureFormat> format = formatGiven ? format_named(t.format) : inspect::PictureFormat::svg;
  if (!format) return UsageError{"--format " + t.format + ": give svg, png or pdf"};
  if (parsed.gave("--plot")) {
    // "-" has no extension to go by, so the format comes from --format; a file's comes from its
    // name.
    std::optional<inspect::PictureFormat> named =
        t.plot == kStandardStream ? format : inspect::format_from_name(t.plot);
    if (!named) {
      return UsageError{"--plot " + t.plot +
                        ": the format comes from the extension, which must be .svg, .png or .pdf"};
    }
    args.plot = PictureRequest{"--plot", t.plot, *named};
  }
  // Replaces the format only for standard output; for a file the one already in the request
  // stands.
  if (args.forecast && args.forecast->plot == kStandardStream) args.forecast->plotFormat = *format;
  // `--svg -` is left out on purpose, since its format is fixed: `--svg - --format svg` is refused
  // by the next check.
  const bool pictureToStandardOutput = (args.plot && args.plot->file == kStandardStream) ||
                                       (args.forecast && args.forecast->plot == kStandardStream);
  if (formatGiven && !pictureToStandardOutput) {
    return UsageError{"--format names the format of a picture written to standard output (--plot - or "
                      "--forecast-plot -); a file's comes from its extension"};
  }
  if (auto error = picture_options(parsed, t.picture, args)) return UsageError{*error};
  // Each --export gives a format and a name; the last may come without its name.
  for (std::size_t i = 0; i < t.exports.size(); i += 2) {
    const std::string& kind = t.exports[i];
    const std::string target = i + 1 < t.exports.size() ? t.exports[i + 1] : std::string();
    if (target.empty()) return UsageError{"--export " + kind + " needs a name to write to"};
    if (kind == "lammps") {
      args.exports.push_back({ExportFormat::lammps, target});
    } else if (kind == "xyz") {
      args.exports.push_back({ExportFormat::xyz, target});
    } else {
      return UsageError{"--export " + kind +
                        ": the formats are lammps (a folder) and xyz (a file)"};
    }
  }
  if (parsed.gave("--step")) {
    // Needs the finished list of exports, so it follows the loop above. The one step applies to
    // every LAMMPS export given.
    bool lammps = std::any_of(args.exports.begin(), args.exports.end(), [](const ExportRequest& e) {
      return e.format == ExportFormat::lammps;
    });
    if (!lammps) {
      return UsageError{"--step sets the time step of --export lammps, which is not given"};
    }
    const double dt = cli::real_value("--step", t.step);
    // Zero must be refused, because 0 in Arguments::step means that no step was chosen; the
    // negated test refuses NaN as well.
    if (!(dt > 0.0)) return UsageError{"--step needs a positive time step in tU"};
    args.step = dt;
  }
  // Comes last because it looks at the pictures, exports and forecast together, and all of them
  // have to be in `args` by now.
  if (auto conflict = output_conflicts(t, args)) return UsageError{*conflict};
  return args;
}

// The options in the order of the help, each with the texts the help shows; the parser's
// placeholders are only its own, in its message for an option given without its value
// ("--dpi: 1 required FLOAT missing").
std::vector<cli::Option> option_table(OptionTexts& t) {
  // Rows that take input point into `t`, and parsing writes through those pointers, so `t` must
  // outlive the table. --export has two rows to show both forms in the help: the first takes the
  // values of either format, two at a time, and the second is help_only and has nowhere to store a
  // value. A new option needs a field in OptionTexts, a row here and its handling in
  // read_arguments.
  std::vector<cli::Option> table = {
      {.names = "SNAPFILE", .texts = &t.snapFiles},
      {.names = "--svg", .help = "also draw the system as SVG into OUT.svg", .text = &t.svg, .synopsis = "--svg OUT.svg"},
      {.names = "--plot",
       .help = "also draw it into FILE, as SVG, PNG or PDF by the extension\n(.svg, .png, .pdf)",
       .text = &t.plot,
       .synopsis = "--plot FILE"},
      {.names = "--format",
       .help = "the format of a picture written to standard output (--plot -,\n"
               "--forecast-plot -): svg (the default), png or pdf",
       .text = &t.format,
       .words = {"svg", "png", "pdf"},
       .synopsis = "--format FORMAT"},
      {.names = "--size",
       .help = "the size of every picture: a width, or WIDTHxHEIGHT, in px (the\n"
               "default unit), pt, in, cm or mm: 3.4in, 3.4x2.6in, 1600x900;\n"
               "default 1200x860 px (the forecast's 1200x760). PDF and SVG are\n"
               "sized in points (a pixel is a point)",
       .text = &t.picture.size,
       .synopsis = "--size SIZE"},
      {.names = "--dpi",
       .help = "pixels per inch of a PNG picture sized in in, cm, mm or pt\n"
               "(300); every PNG says its density (72 for a size in pixels)",
       .placeholder = "FLOAT",
       .text = &t.picture.dpi,
       .synopsis = "--dpi N"},
      {.names = "--font-size",
       .help = "the size of the picture's smallest text (default: a hundredth of\nthe width, 7 pt at the least)",
       .placeholder = "FLOAT",
       .text = &t.picture.fontSize,
       .synopsis = "--font-size PT"},
      {.names = "--panels",
       .help = "face (along the rotation axis), edge (edge-on) or both (default;\n"
               "a figure narrower than 56 font sizes: face, or both side by side\n"
               "where that costs the face drawing nothing)",
       .text = &t.picture.panels,
       .words = {"face", "edge", "both"},
       .synopsis = "--panels WHICH"},
      {.names = "--no-legend",
       .help = "leave out the title, the captions and the legend (a narrow\nfigure's key)",
       .flag = &t.picture.noLegend},
      {.names = "--export",
       .help = "write DIR/ring.data and DIR/in.ring for LAMMPS (lj units, Coulomb\n"
               "coupling 1): run it with `cd DIR && lmp -in in.ring`",
       .placeholder = "[TEXT,TEXT]",
       .texts = &t.exports,
       .values_each = 2,
       .words = {"lammps", "xyz"},
       .synopsis = "--export lammps DIR"},
      {.names = "--step",
       .help = "the LAMMPS time step in tU (default: 1/" + std::to_string(inspect::kStepsPerPeriod) +
               " of the shortest\ncircle period)",
       .placeholder = "FLOAT",
       .text = &t.step,
       .synopsis = "--step DT"},
      {.names = "--export",
       .help = "write FILE as extended XYZ (positions, velocities, masses, charges)\nfor ASE, OVITO and other viewers",
       .synopsis = "--export xyz FILE",
       .help_only = true},
      {.names = "--json",
       .help = "print the results as one JSON document instead of the table",
       .flag = &t.json,
       .excludes = "--csv"},
      {.names = "--csv",
       .help = "print only the table of the circles (and the central body as\nrow 0), as comma-separated values",
       .flag = &t.csv},
      {.names = "--version", .help = "print the version and exit", .flag = &t.version},
      {.names = "-h,--help", .help = "print this help and exit", .flag = &t.help},
  };
  for (cli::Option& o : t.forecast.table()) table.push_back(std::move(o));
  return table;
}

}  // namespace

std::vector<cli::Option> option_rows() {
  // Static because the returned rows keep pointers into it; an ordinary local would leave them
  // dangling once the function returns.
  static OptionTexts rows;  // the table's variables, never read
  return option_table(rows);
}

std::string help_text() {
  // A local is enough here, unlike in option_rows, because the table does not leave this function.
  OptionTexts unused;
  const std::vector<cli::Option> table = option_table(unused);
  // Summing every force over all the others costs about N squared pairs for N particles, so the
  // largest N is the root of the budget, cut to a whole number: a budget of 2000000 would give
  // 1414.
  auto everyCharge = std::to_string(static_cast<long>(std::sqrt(snapshot::kPairBudget)));
  char shift[16];
  // Prints one digit and an exponent, so a shift of 2.4e-12 would appear as 2e-12; the buffer has
  // ample room for that form.
  std::snprintf(shift, sizeof shift, "%.0e", snapshot::kPositionShift);
  // The particle count, the shift and the meanings of statuses 0 and 2 are filled in from the
  // code. The 1e-9 limit, the 1000 circles and the meaning of status 1 are plain text, so a change
  // to those rules has to be made here by hand.
  return usage_line() +
         "       ringinspect --help | --version\n"
         "\n"
         "Checks a snapshot: its totals against its header, the energies, and the force\n"
         "balance of every circle of charges; prints a table of what it found.\n"
         "\n" +
         cli::option_lines(table, "", 18) +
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
         "Several snapshots are checked in turn, each with its report, and a last line counts\n"
         "them (--json: one array of their documents; --csv: one table, each row's snapshot\n"
         "in a last column); a file of one snapshot (--plot, --export, ...) needs one\n"
         "snapshot. - as SNAPFILE reads standard input; as a file to write (--svg -, --plot -,\n"
         "--export xyz -, --forecast-plot -, --trajectory -, --end-state -) it writes standard\n"
         "output, one of them at most and not with --json or --csv, and the table goes to\n"
         "standard error.\n"
         "\n"
         "Exit status: 0 " + exit_meaning(kPasses) + ", 1 inconsistent or out of balance,\n"
         "  2 " + exit_meaning(kUnreadable) + ";\n"
         "  of several snapshots, the worst.\n" +
         forecast_help(table);
}

// The order decides what wins: a parse error comes before --help, and --help before --version.
// Both are answered before read_arguments runs, so `ringinspect --help` does not fail for want of
// a snapshot.
Command parse_command_line(int argc, char** argv) {
  OptionTexts t;
  const std::vector<cli::Option> table = option_table(t);
  cli::Parsed parsed = cli::parse_options(table, argc, argv);
  if (!parsed.error.empty()) return UsageError{parsed.error};
  if (t.help) return ShowHelp{};
  if (t.version) return ShowVersion{};
  try {
    return read_arguments(parsed, t);
  } catch (const cli::Error& e) {
    // The text is copied into the UsageError, so it does not depend on the exception, which ends
    // with this block.
    return UsageError{e.what()};
  }
}

}  // namespace ringinspect
