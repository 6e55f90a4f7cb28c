// `ringmodel design`: radii and start phases for a ring model that lasts, and the files that
// make it.
//
//   ringmodel design --circles N --charges Q [new's options] [-o FILE] [--force] [--json]
//   ringmodel design --charges 2,8 [--nucleus-charge Z] [...]
//
// For ringinit's circles (one count of electrons about a nucleus of their charge) the files are
// the parameter file (-o), its radii file and, where the start phases are not one of ringinit's
// patterns, the phase file KoVaCfi0.dat beside it: ringinit makes the state from them. For
// other circles, a model file for ringmodel build (-o). The computation is
// persistence_design.hpp's; this is its face.
#include "ringmodel/design/design_run.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "builder/build_request.hpp"
#include "builder/model_file.hpp"
#include "cli/option_values.hpp"
#include "cli/progress.hpp"
#include "cli/whole_file.hpp"
#include "formats/files.hpp"
#include "inputs/field_text.hpp"
#include "inputs/model_values.hpp"
#include "inputs/new_model.hpp"
#include "inputs/radii_text.hpp"
#include "inputs/run_names.hpp"
#include "inputs/warnings.hpp"
#include "radii/radii_design.hpp"
#include "radii/radii_words.hpp"
#include "ringinspect/forecast/words.hpp"
#include "design/persistence_design.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/radii_report.hpp"
#include "ringmodel/value_warnings.hpp"

namespace ringmodel {

namespace {

namespace record = formats::record;

// The forecast's verdict in its own words, after "forecast: ".
std::string verdict(const forecast::Forecast& f) {
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix. The prefix goes because report puts its own "forecast of the design: " before the
  // verdict; a text without it is returned whole.
  const std::string text = ringinspect::verdict_text(f);
  const std::string lead = "forecast: ";
  return text.rfind(lead, 0) == 0 ? text.substr(lead.size()) : text;
}

// A time of the forecast in orbits of circle 1, or "-" where none was reached.
std::string orbits_text(double t) { return t < 0.0 ? "-" : inputs::printed("%.3g", t); }

// The search has no known length and reports a total of 0, so it shows a running count; only the
// forecasts have a total to take a percentage of.
std::string progress_note(const design::PersistenceProgress& p) {
  switch (p.stage) {
    case design::PersistenceProgress::Stage::tight:
      return "ringmodel design: the tightest bound radii";
    case design::PersistenceProgress::Stage::searching:
      return "ringmodel design: gaps and phases, design " + std::to_string(p.done);
    case design::PersistenceProgress::Stage::forecasting:
      break;
  }
  // The steps of all the forecasts are added together, so 50 done of 200 reads 25 %. A total of 0
  // gives 0 instead of a division by zero.
  const double share = p.total == 0 ? 0.0 : 100.0 * static_cast<double>(p.done) / static_cast<double>(p.total);
  return "ringmodel design: forecasting the designs side by side, " + inputs::printed("%.0f", share) + " %";
}

// The files of a design and what goes in them.
struct Files {
  // paths[i] names the file that holds texts[i]: the two lists must grow in the same order,
  // because run_design pairs them by index.
  std::vector<std::string> paths;
  std::vector<std::string> texts;
  std::string makes;  // how the state is made from them
};

// Normalizing removes a leading "./", so "." and "ring.rad" give "ring.rad". It works on the text
// of the path alone and does not look at the disk.
std::string in_folder(const std::filesystem::path& folder, const std::string& name) {
  return (folder / name).lexically_normal().string();
}

// ringinit's files: the parameter file of `new`, its radii file and, unless the phases are a
// pattern, the phase file, all in the folder of the parameter file.
Files ringinit_files(const DesignOptions& o, const design::PersistenceDesign& d, std::int32_t nC, std::int32_t nQ) {
  // The edits below go to a copy: this function can run twice on the same options, once for the
  // names and once for the finished design, and both runs must start from what was typed.
  inputs::ModelOptions m = o;
  m.text[record::kNC] = std::to_string(nC);
  m.text[record::kNQ] = std::to_string(nQ);
  const std::string output = o.output.empty() ? "KoVaLmp2.dat" : o.output;
  std::filesystem::path folder = std::filesystem::path(output).parent_path();
  // A bare file name has an empty parent path; "." gives the joins and the checks below a folder
  // to work with.
  if (folder.empty()) folder = ".";
  // The radii file's name from the snapshot's: ring3x4.rad for ring3x4.snap.
  inputs::NewModel named = inputs::new_model(m);
  // The model is made twice: here only to learn the snapshot's name, and again below once the
  // radii file and the phases are entered in the options.
  std::string radii = inputs::file_name(named.par.snapFile);
  radii = radii.empty() ? "ring.rad" : std::filesystem::path(radii).replace_extension(".rad").string();
  // The name has to fit the parameter file's field of kNameWidth characters, so a longer one gives
  // way to the same name that an empty one gets.
  if (radii.size() > model::kNameWidth) radii = "ring.rad";
  m.radii_given = true;
  // The parameter file gets the radii file's name without a folder, while the file itself is
  // written beside the parameter file.
  m.text[record::kRadFile] = radii;
  m.phases = !d.pattern ? "file" : *d.pattern == 1 ? "zero" : "alternate";
  const inputs::NewModel model = inputs::new_model(m);
  const std::vector<std::string> lines = inputs::new_model_lines(model, m);
  // An error among the values ends the command before any file is written; lesser warnings are
  // passed over here. Without --force this also happens in the check of the names, so a bad value
  // is reported before the long search.
  for (const inputs::Warning& w : value_warnings(model.par, folder, nullptr)) {
    if (w.error) throw cli::Error(cli::Failure::usage, inputs::describe(w) + "; nothing written");
  }
  Files f;
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  f.paths = {output, in_folder(folder, radii)};
  std::vector<double> R, phases;
  for (const design::DesignedRing& c : d.circles) {
    R.push_back(c.R);
    phases.push_back(c.phase);
  }
  f.texts = {text, inputs::radii_text(R)};
  // Without a pattern the chosen phases need a file of their own. It has the layout of the radii
  // file, one value per circle in order, so the same writer serves both.
  if (!d.pattern) {
    f.paths.push_back(in_folder(folder, std::string(formats::kPhaseInputFile)));
    f.texts.push_back(inputs::radii_text(phases));
  }
  const std::string snap = inputs::file_name(model.par.snapFile);
  f.makes = "ringinit makes " + (snap.empty() ? std::string("the snapshot") : snap) + " from them" +
            (folder == "." ? "" : " in " + folder.string());
  return f;
}

// A model file for ringmodel build of circles ringinit cannot describe.
Files model_files(const DesignOptions& o, const design::PersistenceDesign& d, const builder::BuiltRequest& built) {
  // The design's circles are matched to the model's by index, so d must have as many of them even
  // when only the file names are wanted.
  model::RingModel m = built.request.model;
  for (std::size_t i = 0; i < m.circles.size(); ++i) {
    m.circles[i].R = d.circles[i].R;
    m.circles[i].start = d.circles[i].phase;
  }
  std::string output = o.output;
  // Only the extension changes: a snapshot ring.snap gives ring.toml, in the same folder.
  if (output.empty()) output = std::filesystem::path(built.snapshot).replace_extension(".toml").string();
  // With no nucleon number given, two per unit of nuclear charge are assumed: a charge of 10 gives
  // 20.
  const double nucleons =
      o.nucleons_given ? static_cast<double>(built.request.model.par.nA) : 2.0 * built.request.model.nucleus.charge;
  Files f;
  f.paths = {output};
  f.texts = {builder::model_file_text(
      m, nucleons, built.snapshot,
      {"designed by ringmodel design to last: radii and start phases chosen for the time until "
       "the first circle breaks up",
       "ringmodel build --model " + std::filesystem::path(output).filename().string() + " writes its snapshot"})};
  f.makes = "ringmodel build --model " + output + " makes " + built.snapshot + " from it";
  return f;
}

// Builds the whole text and leaves the printing to the caller. Parts that rest on the forecasts
// depend on d.confirmed, because d.design and d.tight hold nothing before that.
std::string report(const design::PersistenceRequest& request, const design::PersistenceDesign& d, const Files& files) {
  const bool ringinit = radii::ringinit_circles(request.model);
  std::string out = "ringmodel design: " + radii::circles_text(request.model);
  if (!ringinit) out += " about a nucleus of charge " + inputs::printed("%.10g", request.model.nucleus.charge);
  out += ": wrote ";
  for (std::size_t i = 0; i < files.paths.size(); ++i) out += (i == 0 ? "" : ", ") + files.paths[i];
  out += "; " + files.makes + "\n";
  out += "start phases: " +
         std::string(!d.pattern        ? "from the phase file"
                     : *d.pattern == 1 ? "zero (iPhs = 1)"
                                       : "alternate") +
         "; swing target " + inputs::printed("%g", d.swing) + ", over " + inputs::printed("%g", d.horizon) +
         " orbits of circle 1\n";
  // The heading and the rows share this buffer and must keep the same column widths to line up:
  // 127 characters come before the motion, and snprintf would cut a line at 255.
  char line[256];
  std::snprintf(line, sizeof line, "%6s  %-22s  %9s  %-20s  %9s  %9s  %8s  %8s  %8s  %8s  %s\n", "circle", "R(I)/R0",
                "R/R(I-1)", "phase [rad]", ringinit ? "nZ - As" : "qZ - As", "swing", "inside", "ceiling", "1e-3",
                "10 %", "motion");
  out += line;
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    const design::DesignedRing& c = d.circles[i];
    // With no forecast the last three columns are left blank, which differs from "-", a forecast
    // that ran and reached no such time.
    const char* motion = d.confirmed ? ringinspect::kind_text(d.design.forecast.circles[i].motion.kind) : "";
    std::snprintf(line, sizeof line, "%6zu  %-22s  %9s  %-20s  %9.4g  %9.2g  %8.4g  %8s  %8s  %8s  %s\n", i + 1,
                  inputs::radius_text(c.R).c_str(), i == 0 ? "-" : inputs::printed("%.4f", c.ratio).c_str(),
                  inputs::radius_text(c.phase).c_str(), c.margin, c.swing, c.inside, orbits_text(c.ceiling).c_str(),
                  d.confirmed ? orbits_text(c.departures.departs).c_str() : "",
                  d.confirmed ? orbits_text(c.departures.breaksUp).c_str() : "", motion);
    out += line;
  }
  out +=
      "(swing: the estimated swing of the radius from the other circles' pull; inside: the charge inside the circle; "
      "ceiling: the time its ring modes about that charge take from the snapshot's rounding to a break-up; 1e-3, "
      "10 %: when the forecast finds it departed by that much; motion: its kind of motion in the forecast; all in "
      "orbits of circle 1)\n";
  // The limiting circle counts from 1, hence the subtraction for the index; 0 means that no ring
  // has a growing mode to limit it.
  if (d.limiting != 0) {
    const design::DesignedRing& c = d.circles[d.limiting - 1];
    out += "limiting: circle " + std::to_string(d.limiting) + ", its ring about a charge of " +
           inputs::printed("%.6g", c.inside) + " growing " + inputs::printed("%.3g", c.efolds) +
           " e-folds per orbit: " + inputs::printed("%.3g", d.lift.own) +
           " of its orbits to break up, whatever the gaps";
    std::string lift;
    // Only positive times are listed: a changed ring with no growing mode has -1 and is left out.
    // The halved ring is worked out only for four charges or more, so that at least two remain.
    if (d.lift.doubledCharge > 0.0)
      lift += "twice the charge inside it " + inputs::printed("%.3g", d.lift.doubledCharge);
    if (d.lift.halfCharges > 0.0) {
      lift += std::string(lift.empty() ? "" : ", ") + "half its charges " + inputs::printed("%.3g", d.lift.halfCharges);
    }
    out += lift.empty() ? "\n" : "; more charge inside the ring or fewer on it lift that: " + lift + "\n";
  } else {
    out += "no circle is a ring of two or more charges: none has a linear ceiling\n";
  }
  if (d.confirmed) {
    const design::Candidate& k = d.design;
    out += "forecast of the design: " + verdict(k.forecast);
    // The break-up is compared with the limiting circle's ceiling, even when another circle breaks
    // up first. Both are in orbits of circle 1: a break-up at 45 under a ceiling of 50 reads 90 %.
    if (d.limiting != 0 && k.breaking != 0) {
      out +=
          "; " + inputs::printed("%.0f", 100.0 * k.breaksUp / d.circles[d.limiting - 1].ceiling) + " % of the ceiling";
    }
    out += k.departing == 0 ? "; within 1e-3 throughout"
                            : "; departs by 1e-3 after " + inputs::printed("%.3g", k.departs) + " (circle " +
                                  std::to_string(k.departing) + ")";
    // The tight design's forecast is stopped once a circle has broken up, so its verdict covers a
    // shorter time than the design's may.
    const design::Candidate& t = d.tight;
    out += "\nforecast of the tightest bound radii (ringmodel radii, alternating phases, span " +
           inputs::printed("%.3g", t.span()) + " where the design spans " + inputs::printed("%.3g", k.span()) +
           "): " + verdict(t.forecast) +
           (t.departing == 0 ? "; within 1e-3 throughout"
                             : "; departs by 1e-3 after " + inputs::printed("%.3g", t.departs)) +
           "\n";
    // The count includes the tight design, so two swing targets make three. A horizon worked out
    // from the ceilings is rounded up to a tenth of an orbit, so that the number printed here,
    // such as 57.3, can be typed back to repeat the forecast.
    out += "(" + std::to_string(d.candidates.size()) + " designs forecast side by side in " +
           inputs::printed("%.2g", d.seconds) + " s over " + inputs::printed("%g", d.horizon) +
           " orbits of circle 1; ringinspect " + "--forecast " + inputs::printed("%g", d.horizon) +
           " on the snapshot says the same)\n";
  } else {
    out += "forecast: not run (--no-forecast); ringinspect --forecast tells how long the circles hold\n";
  }
  return out;
}

[[noreturn]] void exists(const std::string& path) {
  throw cli::Error(cli::Failure::output, path + " exists; give --force to replace it");
}

}  // namespace

// Everything that can refuse the command comes before the write, and the report comes after it, so
// a report is printed only for files that were written. Failures leave as cli::Error; the one
// return is success.
int run_design(DesignOptions& o) {
  builder::TypedModel line;
  // line keeps a pointer to the options, so o must outlive the building of the request.
  line.options = &o;
  line.nucleus_charge = o.nucleus_charge;
  line.margin = o.margin;
  const builder::BuiltRequest built = builder::request_of(line);
  for (const std::string& note : built.notes) std::cerr << "ringmodel design: note: " << note << "\n";
  design::PersistenceRequest request;
  request.model = built.request.model;
  request.margin = built.request.margin;
  request.swing = cli::positive_value("--swing", o.swing);
  // Zero orbits or fewer tell the design to derive the horizon from the ceilings, so the value is
  // set only when the option was typed.
  if (!o.orbits.empty()) request.orbits = cli::positive_value("--orbits", o.orbits);
  request.confirm = !o.no_forecast;
  request.unlimited = o.long_run;
  // The design makes the same test itself; made here, it refuses the model before any file name is
  // worked out or looked for.
  if (const std::string refusal = radii::ring_radii_refusal(request.model); !refusal.empty()) {
    throw cli::Error(cli::Failure::usage, refusal);
  }
  const bool ringinit = radii::ringinit_circles(request.model);
  const auto nC = static_cast<std::int32_t>(request.model.circles.size());
  // The first circle's count speaks for all of them only where ringinit can describe the model;
  // model_files does not use it.
  const std::int32_t nQ = request.model.circles.front().charges;
  // The names are known before the design but for the phase file, which the design decides.
  if (!o.force) {
    design::PersistenceDesign names;
    // The radii and phases do not affect the names, but model_files indexes the circles, so there
    // must be one for each of the model's.
    names.circles.resize(static_cast<std::size_t>(nC));
    names.pattern = 0;  // the phase file is looked for once the design says whether it needs one
    const Files f = ringinit ? ringinit_files(o, names, nC, nQ) : model_files(o, names, built);
    std::error_code unknown;
    for (const std::string& p : f.paths) {
      // With an error code the test does not throw: a path that cannot be examined counts as
      // absent here, and any trouble with it shows at the write.
      if (std::filesystem::exists(p, unknown)) exists(p);
    }
  }

  design::PersistenceOutcome outcome;
  {
    // The callback holds a reference to progress, so both live in this block, and the progress
    // display is gone before an error or the report is printed. During the forecasts the calls
    // come from several threads, one at a time under the design's lock.
    cli::Progress progress;
    design::PersistenceCallbacks callbacks;
    callbacks.progress = [&progress](const design::PersistenceProgress& p) { progress.note(progress_note(p)); };
    outcome = design::design_for_persistence(request, callbacks);
  }
  // Both branches of the switch throw, so past this block the outcome surely holds a design.
  if (const auto* no = std::get_if<design::NoDesign>(&outcome)) {
    switch (no->reason) {
      case design::NoDesign::Reason::stopped:
        throw cli::Error(cli::Failure::usage, "stopped; nothing written");
      default:
        throw cli::Error(cli::Failure::usage, "no design: " + no->message + "; nothing written");
    }
  }
  const design::PersistenceDesign& d = std::get<design::PersistenceDesign>(outcome);
  const Files files = ringinit ? ringinit_files(o, d, nC, nQ) : model_files(o, d, built);
  std::error_code unknown;
  // The second look covers the phase file, whose need is known only now, and files that appeared
  // while the design was running.
  if (!o.force) {
    for (const std::string& p : files.paths) {
      if (std::filesystem::exists(p, unknown)) exists(p);
    }
  }
  // The group keeps the order of files.paths, which lets the index in a write error name the path
  // that failed.
  std::vector<cli::GroupFile> group;
  for (std::size_t i = 0; i < files.paths.size(); ++i) group.push_back({files.paths[i], files.texts[i]});
  if (const std::optional<cli::GroupError> error = cli::write_together(group)) {
    throw cli::Error(cli::Failure::output,
                     "cannot write " + files.paths[error->file] + ": " + error->error.reason + "; nothing written");
  }
  // The report goes to standard output and the notes above to standard error, so the JSON can be
  // piped on its own.
  if (o.json) {
    std::cout << design_json(request, d, files.paths) << "\n";
  } else {
    std::cout << report(request, d, files);
  }
  return kClean;
}

}  // namespace ringmodel
