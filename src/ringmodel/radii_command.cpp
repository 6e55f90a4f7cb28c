#include "ringmodel/radii_command.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <variant>

#include "ringmodel/radii_design.hpp"
#include "ringmodel/radii_report.hpp"
#include "ringmodel/radii_text.hpp"
#include "ringmodel/terminal_progress.hpp"

namespace ringmodel {

namespace {

constexpr int kDesigned = 0;
constexpr int kFailed = 2;

// The parameter file holds at most this many characters of a file name.
constexpr std::size_t kNameField = 12;

struct RadiiOptions {
  RadiiRequest request;
  std::string phases = "alternate";
  std::string output;
  bool force = false;
  bool json = false;
};

void fail(const std::string& message) {
  std::cerr << "ringmodel radii: " << message;
  if (message.empty() || message.back() != '\n') std::cerr << '\n';
}

std::string progress_note(const DesignProgress& p) {
  switch (p.stage) {
    case DesignProgress::Stage::placing:
      return "ringmodel radii: placed " + std::to_string(p.done) + " of " + std::to_string(p.total) + " circles";
    case DesignProgress::Stage::narrowing:
      return "ringmodel radii: looking for the largest count of circles that binds, design " + std::to_string(p.done);
    case DesignProgress::Stage::checking:
      break;
  }
  return p.done == 0 ? "ringmodel radii: checking every circle with the others present"
                     : "ringmodel radii: checking again after widening gaps (" + std::to_string(p.done) + ")";
}

// Writes the radii file; an existing file is replaced only when `force` is set, and is never
// created in between the check and the write by someone else's file: the opening itself
// refuses an existing file.
bool write_radii_file(const std::string& path, const std::string& text, bool force) {
  std::FILE* f = std::fopen(path.c_str(), force ? "w" : "wx");
  if (f == nullptr) {
    if (errno == EEXIST) {
      fail(path + " exists; give --force to replace it");
    } else {
      fail("cannot write " + path + ": " + std::strerror(errno));
    }
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    fail("cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

int run_radii(const RadiiOptions& options) {
  if (options.json && options.output.empty()) {
    fail("--json puts the report on standard output: give the radii file a name with -o");
    return kFailed;
  }
  std::error_code unknown;
  if (!options.output.empty() && !options.force && std::filesystem::exists(options.output, unknown)) {
    fail(options.output + " exists; give --force to replace it");
    return kFailed;
  }

  RadiiOutcome outcome;
  {
    TerminalProgress progress;
    outcome = design_radii(options.request, [&progress](const DesignProgress& p) { progress.show(progress_note(p)); });
  }
  if (const auto* no = std::get_if<NoRadii>(&outcome)) {
    fail(no_radii_message(options.request, *no));
    if (options.json) std::cout << radii_json(options.request, outcome).dump(2) << '\n';
    return kFailed;
  }
  const RadiiDesign& design = std::get<RadiiDesign>(outcome);
  std::vector<double> R;
  for (const DesignedCircle& c : design.circles) R.push_back(c.R);
  const std::string text = radii_text(R);

  if (options.output.empty()) {
    std::cout << text << std::flush;
    if (!std::cout) {
      fail("cannot write the radii file to standard output");
      return kFailed;
    }
    std::cerr << radii_table(options.request, design);
    return kDesigned;
  }
  if (!write_radii_file(options.output, text, options.force)) return kFailed;
  if (options.json) {
    nlohmann::json report = radii_json(options.request, outcome);
    report["output"] = options.output;
    std::cout << report.dump(2) << '\n';
  } else {
    std::cout << radii_table(options.request, design);
  }
  const std::string name = std::filesystem::path(options.output).filename().string();
  if (name.size() > kNameField) {
    std::cerr << "ringmodel radii: note: the parameter file holds names of at most " << kNameField
              << " characters; leave its radii file record blank and give " << name
              << " as ringinit's command-line argument, or choose a shorter name\n";
  }
  return kDesigned;
}

// A count: a whole number within the bounds (the default message of a range would call a
// word "not in range").
CLI::Validator whole_number(std::int32_t least, std::int32_t most) {
  const std::string bounds = std::to_string(least) + " to " + std::to_string(most);
  return CLI::Validator(
      [least, most, bounds](const std::string& text) -> std::string {
        std::int32_t value = 0;
        if (!CLI::detail::lexical_cast(text, value) || value < least || value > most) {
          return "Value " + text + " is not a whole number from " + bounds;
        }
        return {};
      },
      bounds);
}

// A margin must be a positive finite number: the check nZ - As > 0 is strict, and a margin
// of 0 would pass circles at the very edge of binding.
std::string positive_finite(const std::string& text) {
  double value = 0.0;
  if (!CLI::detail::lexical_cast(text, value)) return "Value " + text + " is not a number";
  if (!(value > 0.0) || !std::isfinite(value)) return "Value " + text + " is not a positive finite number";
  return {};
}

}  // namespace

void add_radii_command(CLI::App& app) {
  auto options = std::make_shared<RadiiOptions>();
  CLI::App* cmd = app.add_subcommand(
      "radii",
      "Design circle radii R(1) < ... < R(N), in units of R0, that ringinit binds with a margin, and write them "
      "as a radii file (records \"I R(I)\"; use it with iRad = 1). Exit status 0 designed, checked and "
      "written; 2 no radii bind (the largest count that does is named) or the file cannot be written.");
  cmd->add_option("--circles", options->request.circles, "number of circles nC")
      ->required()
      ->check(whole_number(1, kMostCircles));
  cmd->add_option("--charges", options->request.charges, "number of charges on each circle nQ")
      ->required()
      ->check(whole_number(1, kMostCharges));
  cmd->add_option("--margin", options->request.margin, "least net pull nZ - As of every circle")
      ->capture_default_str()
      ->check(CLI::Validator(positive_finite, "POSITIVE"));
  cmd->add_option("--phases", options->phases,
                  "start phases of the run that reads the radii: alternate (iPhs not 1) or zero (iPhs = 1)")
      ->capture_default_str()
      ->check(CLI::IsMember({"alternate", "zero"}));
  cmd->add_option("-o,--output", options->output,
                  "write the radii file to this file (default: standard output, the table then on standard error)");
  cmd->add_flag("--force", options->force, "replace an existing output file");
  cmd->add_flag("--json", options->json, "report the circles as JSON on standard output (needs -o)");
  cmd->callback([options] {
    options->request.phases = options->phases == "zero" ? StartPhases::zero : StartPhases::alternate;
    const int status = run_radii(*options);
    if (status != kDesigned) throw CLI::RuntimeError(status);
  });
}

}  // namespace ringmodel
