// `ringmodel radii`: designs circle radii that ringinit binds and writes them as a radii file.
//
//   ringmodel radii --circles N --charges Q [--margin M] [--phases alternate|zero]
//                   [-o FILE [--force]] [--json]
//   ringmodel radii --charges 2,8 [--nucleus-charge Z] [...]
//
// With a count per circle, or a nucleus of another charge than its circles', the circles are
// those of a ring model of ringmodel build, and the file is for its --radii.
//
// Without -o the radii file goes to standard output and the table of circles to standard
// error; with -o the file is written there, whole or not at all (an existing file only with
// --force), and the table goes to standard output, or with --json a JSON report instead.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <variant>

#include "builder/build_request.hpp"
#include "cli/option_values.hpp"
#include "cli/progress.hpp"
#include "cli/whole_file.hpp"
#include "inputs/radii_text.hpp"
#include "model/ring_model.hpp"
#include "model/state.hpp"
#include "radii/radii_design.hpp"
#include "radii/radii_words.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/json_output.hpp"
#include "ringmodel/radii_report.hpp"

namespace ringmodel {

namespace {

// The numbers stay as text until request_of parses them, so an error can quote what was typed, and
// the default margin goes through the same parsing as a given one.
struct RadiiOptions {
  std::string circles, charges, nucleus_charge, margin = "0.01", phases = "alternate";
  std::string output;
  bool force = false;
  bool json = false;
};

// The text for one step of the design. The checking stage leaves the switch for the last return,
// where done = 0 means the first check and a higher number counts the checks repeated after gaps
// were widened.
std::string progress_note(const radii::DesignProgress& p) {
  switch (p.stage) {
    case radii::DesignProgress::Stage::placing:
      return "ringmodel radii: placed " + std::to_string(p.done) + " of " + std::to_string(p.total) + " circles";
    case radii::DesignProgress::Stage::narrowing:
      return "ringmodel radii: looking for the largest count of circles that binds, design " + std::to_string(p.done);
    case radii::DesignProgress::Stage::checking:
      break;
  }
  return p.done == 0 ? "ringmodel radii: checking every circle with the others present"
                     : "ringmodel radii: checking again after widening gaps (" + std::to_string(p.done) + ")";
}

// Turns the option texts into a request in two steps: a model with one count for every circle
// first, then the separate counts and the nucleus charge written over it. Whatever contradicts
// itself or is out of range throws here, before any design work.
radii::RingRadiiRequest request_of(const RadiiOptions& o) {
  radii::RadiiRequest request;
  const std::vector<std::string> counts = builder::split(o.charges);
  // --circles may accompany a list only if it agrees with it: "--circles 3 --charges 2,8" is
  // refused as 2 counts for 3 circles, while "--circles 2 --charges 2,8" passes.
  if (counts.size() > 1 && !o.circles.empty() &&
      cli::integer_value("--circles", o.circles, 1, radii::kMostCircles) != static_cast<std::int32_t>(counts.size())) {
    throw cli::Error(cli::Failure::usage, "--circles " + o.circles + " --charges " + o.charges + ": " +
                                              std::to_string(counts.size()) + " counts for " + o.circles +
                                              " circles; give one count for every circle, or leave --circles out");
  }
  if (counts.size() == 1 && o.circles.empty()) {
    throw cli::Error(cli::Failure::usage, "--circles is needed with one count of charges for every circle");
  }
  // A list sets the number of circles by its length, so it needs the same upper limit that
  // integer_value puts on --circles.
  if (counts.size() > static_cast<std::size_t>(radii::kMostCircles)) {
    throw cli::Error(cli::Failure::usage,
                     "--charges " + o.charges + ": more than " + std::to_string(radii::kMostCircles) + " circles");
  }
  request.circles = counts.size() == 1 ? cli::integer_value("--circles", o.circles, 1, radii::kMostCircles)
                                       : static_cast<std::int32_t>(counts.size());
  // With a list the first count stands in for every circle at this point; the loop below replaces
  // it circle by circle.
  request.charges = cli::integer_value("--charges", counts.front(), 1, radii::kMostCharges);
  // The check nZ - As > 0 is strict, and a margin of 0 would pass circles at the very edge of
  // binding: the margin must be positive.
  request.margin = cli::positive_value("--margin", o.margin);
  request.phases = o.phases == "zero" ? radii::StartPhases::zero : radii::StartPhases::alternate;
  radii::RingRadiiRequest ring = radii::ring_request(request);
  if (counts.size() > 1) {
    // Counts run from the innermost circle out: "2,8" puts 2 on circles[0] and 8 on circles[1].
    for (std::size_t i = 0; i < counts.size(); ++i) {
      ring.model.circles[i].charges = cli::integer_value("--charges", counts[i], 1, radii::kMostCharges);
    }
  }
  // This must follow the loop, because the default is taken from the charges now on the circles:
  // "2,8" gives a nucleus of 10, or whatever positive value --nucleus-charge names.
  ring.model.nucleus.charge = o.nucleus_charge.empty() ? static_cast<double>(model::circle_charges(ring.model))
                                                       : cli::positive_value("--nucleus-charge", o.nucleus_charge);
  return ring;
}

// Used by the check before the design and by the failed write after it, so both give the same
// message.
[[noreturn]] void exists(const std::string& path) {
  throw cli::Error(cli::Failure::output, path + " exists; give --force to replace it");
}

// Runs the command: parse, refuse what cannot be written, design, then write the file before the
// report. Bad options and output failures leave by cli::Error; a design that finds no radii is an
// ordinary result and returns kErrors.
int run_radii(const RadiiOptions& options) {
  const radii::RingRadiiRequest request = request_of(options);
  // Without -o the radii records themselves go to standard output, where a JSON report would be
  // mixed in with them.
  if (options.json && options.output.empty()) {
    throw cli::Error(cli::Failure::usage, "--json puts the report on standard output: give the radii file a name with -o");
  }
  // An early look, to spare a long design whose file could not be kept. An error while looking
  // does not throw and counts as "not there"; the write below decides, and with Existing::keep it
  // also catches a file that appeared in the meantime.
  std::error_code unknown;
  if (!options.output.empty() && !options.force && std::filesystem::exists(options.output, unknown)) {
    exists(options.output);
  }

  radii::RadiiOutcome outcome;
  {
    // The block ends the life of the progress object before any result or error is printed; the
    // callback holds a reference to it, so it has to outlive the design call.
    cli::Progress progress;
    outcome = radii::design_ring_radii(
        request, [&progress](const radii::DesignProgress& p) { progress.note(progress_note(p)); });
  }
  if (const auto* no = std::get_if<radii::NoRadii>(&outcome)) {
    std::string message = radii::no_radii_message(request, *no);
    // The emptiness test comes first because back() on an empty string is undefined.
    if (!message.empty() && message.back() == '\n') message.pop_back();
    cli::say_error(message);
    // The JSON report is given for a failed design too, so a caller that reads standard output
    // gets an answer along with the exit status.
    if (options.json) std::cout << radii_json(request, outcome) << '\n';
    return kErrors;
  }
  // The NoRadii case has returned above, so the variant holds the design here.
  const radii::RadiiDesign& design = std::get<radii::RadiiDesign>(outcome);
  std::vector<double> R;
  for (const radii::DesignedCircle& c : design.circles) R.push_back(c.R);
  const std::string text = inputs::radii_text(R);

  if (options.output.empty()) {
    // The flush makes a write error show in the stream's state now; left in the buffer, the text
    // could fail after the command had returned kClean.
    std::cout << text << std::flush;
    if (!std::cout) throw cli::Error(cli::Failure::output, "cannot write the radii file to standard output");
    std::cerr << radii_table(request, design);
    return kClean;
  }
  const cli::Existing existing = options.force ? cli::Existing::replace : cli::Existing::keep;
  if (const std::optional<cli::FileError> error = cli::write_whole_file(options.output, text, existing)) {
    if (error->exists) exists(options.output);
    throw cli::Error(cli::Failure::output, "cannot write " + options.output + ": " + error->reason +
                                               "; nothing was written in its place");
  }
  if (options.json) {
    std::cout << radii_json(request, outcome, options.output) << '\n';
  } else {
    std::cout << radii_table(request, design);
  }
  // The notes use the name without its folder: "out/rings.dat" becomes "rings.dat", and the length
  // of that name alone is compared with the record's width.
  const std::string name = std::filesystem::path(options.output).filename().string();
  // At most one note is printed, and on standard error, which keeps a JSON report on standard
  // output whole. A model ringinit cannot take comes first, since the width of a parameter record
  // does not matter for it.
  if (!radii::ringinit_circles(request.model)) {
    // The charges and the nucleus charge are repeated as typed, so the suggested build command
    // describes the same circles as the design.
    std::cerr << "ringmodel radii: note: ringinit takes circles of one count about a nucleus of their charge; give "
              << name << " to ringmodel build --charges " << options.charges
              << (options.nucleus_charge.empty() ? "" : " --nucleus-charge " + options.nucleus_charge) << " --radii "
              << name << "\n";
  } else if (name.size() > model::kNameWidth) {
    std::cerr << "ringmodel radii: note: the parameter file holds names of at most " << model::kNameWidth
              << " characters; leave its radii file record blank and give " << name
              << " as ringinit's command-line argument, or choose a shorter name\n";
  }
  return kClean;
}

}  // namespace

// The option table holds plain pointers into the RadiiOptions object, and parsing fills that
// object before run is called.
cli::Command radii_command() {
  auto o = std::make_shared<RadiiOptions>();
  cli::Command cmd;
  cmd.name = "radii";
  cmd.summary =
      "design circle radii R(1) < ... < R(N), in units of R0, that ringinit binds with a margin, and write them "
      "as a radii file (records \"I R(I)\"; use it with iRad = 1)";
  cmd.options = {
      {.names = "--circles",
       .help =
           "number of circles nC, 1 to " + std::to_string(radii::kMostCircles) + " (with one count for every circle)",
       .placeholder = "N",
       .text = &o->circles},
      {.names = "--charges",
       .help = "number of charges on each circle nQ, 1 to " + std::to_string(radii::kMostCharges) +
               "; or a count per circle from the innermost out (2,8), for ringmodel build",
       .placeholder = "Q",
       .text = &o->charges,
       .required = true},
      {.names = "--nucleus-charge",
       .help = "the nucleus charge in elementary charges, for ringmodel build (default: the number of circle charges)",
       .placeholder = "Z",
       .text = &o->nucleus_charge},
      {.names = "--margin",
       .help = "least net pull nZ - As of every circle",
       .placeholder = "M",
       .text = &o->margin,
       .show_default = true},
      {.names = "--phases",
       .help = "start phases of the run that reads the radii: alternate (iPhs not 1) or zero (iPhs = 1)",
       .text = &o->phases,
       .choices = {"alternate", "zero"},
       .show_default = true},
      {.names = "-o,--output",
       .help = "write the radii file to this file (default: standard output, the table then on standard error)",
       .placeholder = "FILE",
       .text = &o->output},
      {.names = "--force", .help = "replace an existing output file", .flag = &o->force},
      {.names = "--json", .help = "report the circles as JSON on standard output (needs -o)", .flag = &o->json},
  };
  cmd.footer =
      "The file is written whole or not at all: a write that fails leaves no file, or the old one\n"
      "as it was.\n"
      "With a count per circle (--charges 2,8) or --nucleus-charge, the radii are for the circles of\n"
      "ringmodel build (--radii FILE), with the same balance of the first charge of every circle.\n"
      "Exit status: 0 the radii are designed, checked with ringinit's own coefficient code and\n"
      "written; 2 no radii bind (said plainly, with the largest count that does, or the nucleus\n"
      "charge that would), a bad option value, an output file that exists or cannot be written.";
  // The lambda's copy of the shared pointer keeps the options alive after this function returns;
  // capturing a reference would leave it and the option pointers dangling.
  cmd.run = [o](const std::vector<std::string>&) { return run_radii(*o); };
  return cmd;
}

}  // namespace ringmodel
