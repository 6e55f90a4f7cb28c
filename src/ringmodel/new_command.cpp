// `ringmodel new`: a complete parameter file from a few options. Every value is written so that
// ringinit reads back exactly the value given; one that its field cannot hold is refused with
// what would be read instead. The file is read back with ringinit's reader before it is kept,
// and it is written whole or not at all.
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/option_values.hpp"
#include "cli/whole_file.hpp"
#include "formats/files.hpp"
#include "formats/parameters.hpp"
#include "recio/status.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/field_text.hpp"
#include "ringmodel/model_options.hpp"
#include "ringmodel/new_defaults.hpp"
#include "ringmodel/new_model.hpp"
#include "ringmodel/run_names.hpp"
#include "ringmodel/value_warnings.hpp"

namespace ringmodel {

namespace {

namespace record = formats::record;

// The options as typed: the model's (model_options.hpp), and where the file goes.
struct NewOptions : ModelOptions {
  std::string output = "KoVaLmp2.dat";
  bool force = false;
};

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

std::int64_t least(int number) {
  if (number == record::kNC || number == record::kNQ) return 1;
  if (number == record::kNA) return 0;
  return std::numeric_limits<std::int32_t>::min();
}

// Values that make every run fail: a spacing of computed radii or a reference period of zero
// or below.
bool must_be_positive(int number) { return number == record::kDR || number == record::kTR; }

}  // namespace

ModelValues model_values(const ModelOptions& o, bool counts) {
  ModelValues m;
  model::Parameters& p = m.par;
  p = formats::default_parameters();
  if (o.nucleons_given && o.text[record::kNA].empty()) {
    throw cli::Error(cli::Failure::usage, o.spelled("--nucleons") + ": the value is empty; give a whole number, or leave the option "
                                          "out for 2 x nC x nQ");
  }
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    const std::string& text = o.text[rec.number];
    if (!plain_option(rec) || (rec.number == record::kNA && text.empty())) continue;
    if (!counts && (rec.number == record::kNC || rec.number == record::kNQ)) continue;
    const std::string option = o.spelled(rec.option);
    if (rec.kind == formats::ValueKind::Integer) {
      p.*rec.integer = cli::integer_value(option, text, least(rec.number), kMaxCount);
    } else if (must_be_positive(rec.number)) {
      p.*rec.real = cli::positive_value(option, text);
    } else {
      p.*rec.real = cli::real_value(option, text);
    }
  }
  // ringinit divides by the time unit: with 0 every run ends in a division by zero.
  if (p.tU == 0.0) {
    throw cli::Error(cli::Failure::usage, o.spelled("--time-unit") + ": value '" + o.text[record::kTU] +
                                              "' is not a time unit: ringinit divides by tU, and every run would end "
                                              "with a division by zero");
  }
  // tR counts the reference period in time units: a new unit alone keeps the period.
  const model::Parameters defaults = formats::default_parameters();
  if (p.tU != defaults.tU && !o.time_ratio_given) {
    const double period = defaults.tR * defaults.tU;
    p.tR = period / p.tU;
    // The ratio as its field holds it: six significant digits keep the period to as many.
    const formats::ParameterRecord& tR = formats::parameter_record(record::kTR);
    if (std::isfinite(p.tR) && !exact_real_field(p.tR, tR.width(), implied_digits(tR))) {
      p.tR = read_real_field(closest_real_field(p.tR, tR.width()), implied_digits(tR)).value_or(p.tR);
    }
    // A unit of a few hundred orders of magnitude from the period leaves no ratio a double holds.
    if (!std::isfinite(p.tR) || p.tR == 0.0) {
      throw cli::Error(cli::Failure::usage, o.spelled("--time-unit") + " " + o.text[record::kTU] + " without " +
                                                o.spelled("--time-ratio") + ": tR = " + printed("%.6g", period) +
                                                " s / tU, which keeps the reference period, is " + shortest(p.tR) +
                                                " in a double; give " + o.spelled("--time-ratio") + " as well");
    }
    m.notes.push_back(o.spelled("--time-unit") + " " + o.text[record::kTU] + " without " + o.spelled("--time-ratio") +
                      ": tR = " + shortest(p.tR) + " keeps the reference period tR * tU at " +
                      printed("%.6g", p.tR * p.tU) + " s, and with it the radii; give " + o.spelled("--time-ratio") +
                      " to change the period");
  }
  return m;
}

namespace {

// The files every run has by their fixed names. A radii file or snapshot named as one of them
// leaves a parameter file that gives no snapshot, or replaces that file, with one start-phase
// option or the other: `new` refuses it whatever the options, where `check` judges the file
// as it stands.
void refuse_fixed_names(const RunNames& names, const std::filesystem::path& folder) {
  const std::pair<std::string_view, const char*> fixed[] = {{formats::kParameterFile, "the parameter file"},
                                                            {formats::kReportFile, "the report file"},
                                                            {formats::kPhaseInputFile, "the phase input file"},
                                                            {formats::kPhaseOutputFile, "the phase output file"}};
  const auto refuse = [&](const RunName& n, int number, const char* what) {
    if (!n.used || n.name.empty()) return;
    const std::filesystem::path path = (folder / n.name).lexically_normal();
    for (const auto& [name, role] : fixed) {
      const std::filesystem::path other = (folder / std::string(name)).lexically_normal();
      std::error_code ec;
      if (path != other && !std::filesystem::equivalent(path, other, ec)) continue;
      const Warning w = field_error(number, std::string("the ") + what + " " + in_quotes(n.name) + " is " + role +
                                                ", a file of every run. Give it a name of its own");
      throw cli::Error(cli::Failure::usage, describe(w) + "; nothing written");
    }
  };
  refuse(names.radii, record::kRadFile, "radii file");
  refuse(names.snapshot, record::kSnapFile, "snapshot file");
}

std::string summary(const model::Parameters& p) {
  std::string s = count_of(p.nC, "circle", "circles") + " of " + count_of(p.nQ, "charge", "charges") +
                  ", nA = " + std::to_string(p.nA);
  const std::string radii = file_name(p.radFile);
  s += p.iRad != 1       ? ", computed radii"
       : radii.empty() ? ", radii from the file ringinit's command line names"
                       : ", radii from " + radii;
  s += p.iPhsFile == 1 ? ", start phases from KoVaCfi0.dat" : p.iPhs == 1 ? ", start phases zero" : ", alternating start phases";
  const std::string snap = file_name(p.snapFile);
  s += snap.empty() ? ", snapshot name from ringinit's command line" : ", snapshot " + snap;
  return s;
}

// The run's names as ringinit's command line gives them for the blank records: those too long
// for their record, as given, and a placeholder for one left blank on purpose.
std::string command_names(const NewModel& m) {
  const bool radii_blank = m.par.iRad == 1 && file_name(m.par.radFile).empty();
  const bool snapshot_blank = file_name(m.par.snapFile).empty();
  if (!radii_blank && !snapshot_blank) return {};
  const std::string radii = !radii_blank ? "" : m.radii_argument.empty() ? "RADII" : m.radii_argument;
  const std::string snapshot = !snapshot_blank ? "" : m.snapshot_argument.empty() ? "SNAPSHOT" : m.snapshot_argument;
  return ringinit_command(radii, snapshot);
}

int make_file(const NewOptions& o) {
  const NewModel model = new_model(o);
  const std::vector<std::string> lines = new_model_lines(model, o);
  const model::Parameters& par = model.par;
  // The folder the file goes to is where ringinit will run on it.
  std::filesystem::path folder = std::filesystem::path(o.output).parent_path();
  if (folder.empty()) folder = ".";
  RunNames names = run_names(par, {});
  if (!model.radii_argument.empty()) names.radii = {true, true, model.radii_argument};
  if (!model.snapshot_argument.empty()) names.snapshot = {true, true, model.snapshot_argument};
  std::vector<Warning> warnings = value_warnings(par, folder, &names);
  const std::filesystem::path phases = (folder / std::string(formats::kPhaseInputFile)).lexically_normal();
  if (par.iPhsFile == 1 && !std::filesystem::exists(phases)) {
    warnings.push_back(field_warning(record::kIPhsFile, "the phase input file " + phases.string() +
                                                            " does not exist: write it (one record \"I phi(I,1)\" per "
                                                            "circle) before the run, or ringinit creates it empty and "
                                                            "ends with run-time error F6501"));
  }
  for (const Warning& w : warnings) {
    if (!w.error) continue;
    throw cli::Error(cli::Failure::usage, describe(w) + "; nothing written");
  }
  refuse_fixed_names(names, folder);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  const cli::Existing existing = o.force ? cli::Existing::replace : cli::Existing::keep;
  if (const std::optional<cli::FileError> error = cli::write_whole_file(o.output, text, existing)) {
    if (error->exists) throw cli::Error(cli::Failure::output, o.output + " exists; give --force to replace it");
    throw cli::Error(cli::Failure::output, "cannot write " + o.output + ": " + error->reason + "; nothing written");
  }
  std::cout << "ringmodel new: wrote " << o.output << ": " << summary(par) << "\n";
  for (const std::string& note : model.notes) std::cout << "note: " << note << "\n";
  if (const std::string command = command_names(model); !command.empty()) {
    std::cout << "note: a record of at most 12 characters cannot hold ";
    std::cout << (model.radii_argument.empty() && model.snapshot_argument.empty() ? "a name left blank"
                                                                                  : "a longer name");
    std::cout << ": the record is blank, and ringinit takes the name from its command line, the radii file's "
                 "first: "
              << command << " (or: ringmodel run " << folder.string() << command.substr(8) << ")\n";
  }
  for (const Warning& w : warnings) std::cout << "warning: " << describe(w) << "\n";
  return warnings.empty() ? kClean : kWarnings;
}

}  // namespace

namespace {

// What each option of the table says in each command's help, a row for each option in the order
// of the parameter file: its words for `new`, then for `design` and for `build` where they
// differ (empty: the words before are true for that command too). `build` and `design` take a
// count per circle and a nucleus of any charge; `build` also a radii rule and a snapshot of any
// name. Every row in one form: what the value is, in lower case, with its symbol and unit after
// a comma, then how the command takes it.
struct OptionWords {
  int record;
  std::string_view new_file;
  std::string_view design = {};
  std::string_view build = {};
  std::string_view value_of_circles = {};  // the value's name for build and design, when it differs
};

constexpr std::string_view kNamedInARecord =
    "name of the snapshot file; a name longer than 12 characters, or \"\", leaves the record blank for "
    "ringinit's command line (default ring<nC>x<nQ>.snap, or ring.snap when that is longer)";

constexpr OptionWords kOptionWords[] = {
    {record::kNC, "number of circles nC",
     "number of circles nC; may be left out when --charges gives a count per circle"},
    {record::kNQ,
     "number of charges on each circle nQ",
     "number of charges on each circle, or a count per circle from the innermost out (2,8)",
     {},
     "Q[,Q...]"},
    {record::kNA, "nucleon number of the nucleus nA, of which nZ = nC*nQ are protons (default 2 x nC x nQ)",
     "nucleon number of the nucleus, of which --nucleus-charge are protons (default twice the nucleus charge)"},
    {record::kMP, "proton mass mP, kg"},
    {record::kME, "electron mass mE, kg: the mass of every circle charge"},
    {record::kMN, "neutron mass mN, kg"},
    {record::kQE, "elementary charge qE, C"},
    {record::kKD, "Coulomb divisor kD = 4*pi*epsilon0*1e-9, F/m"},
    {record::kTU, "time unit tU, s; without --time-ratio, tR follows so that the period tR * tU stays"},
    {record::kDR, "spacing factor dR of computed radii, R(I) = I*dR*R(1); above 0"},
    {record::kRadFile,
     "radii file that ringinit reads instead of computing the radii; a name longer than 12 characters, or \"\", "
     "leaves the record blank for ringinit's command line",
     {},
     "radii in R0 from the innermost out (1.5,4), a radii file of records \"I R(I)\", or computed, bohr (each "
     "charge's angular momentum hbar) or design (radii that bind every circle)",
     "LIST|FILE|computed|bohr|design"},
    {record::kIPhs,
     "start phases of the circles: alternate, zero, or file (ringinit reads them from KoVaCfi0.dat)",
     {},
     "start phases of the circles: alternate, zero, or file (read from KoVaCfi0.dat in the current folder)"},
    {record::kTR, "reference period tR, in time units tU; above 0"},
    {record::kTilt, "tilt of the circle plane about axis 1, rad"},
    {record::kHdrValue, "value for the snapshot header"},
    {record::kSnapFile,
     kNamedInARecord,
     {},
     "name of the snapshot file to write, of any length (default ring<nC>x<nQ>.snap, or ring-2-8.snap for circles "
     "of their own counts)"},
    {record::kTrlValue, "value for the snapshot trailer"},
};

const OptionWords& words_of(int number) {
  for (const OptionWords& w : kOptionWords) {
    if (w.record == number) return w;
  }
  throw std::logic_error("no help for record " + std::to_string(number));
}

// The row's words for `face`.
std::string help_of(const OptionWords& w, OptionsFor face) {
  std::string_view help = w.new_file;
  if (face != OptionsFor::new_file && !w.design.empty()) help = w.design;
  if (face == OptionsFor::build && !w.build.empty()) help = w.build;
  return std::string(help);
}

}  // namespace

void add_model_options(cli::Command& cmd, const std::shared_ptr<ModelOptions>& o, OptionsFor face) {
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    if (rec.option.empty() || rec.number == record::kIPhsFile) continue;  // --phases is record 15's row
    // design chooses the radii and the start phases itself.
    if (face == OptionsFor::design &&
        (rec.number == record::kRadFile || rec.number == record::kIPhs || rec.number == record::kDR)) {
      continue;
    }
    const OptionWords& words = words_of(rec.number);
    cli::Option option{.names = std::string(rec.option),
                       .help = help_of(words, face),
                       .placeholder = std::string(face != OptionsFor::new_file && !words.value_of_circles.empty()
                                                      ? words.value_of_circles
                                                      : rec.placeholder),
                       .text = &o->text[rec.number],
                       .show_default = !rec.default_text.empty()};
    switch (rec.number) {
      case record::kNC:
        option.given = [o] { o->circles_given = true; };
        break;
      case record::kNA:
        option.given = [o] { o->nucleons_given = true; };
        break;
      case record::kTR:
        option.given = [o] { o->time_ratio_given = true; };
        break;
      case record::kRadFile:
        option.given = [o] { o->radii_given = true; };
        option.show_default = false;
        break;
      case record::kSnapFile:
        option.given = [o] { o->snapshot_given = true; };
        break;
      case record::kIPhs:
        option.placeholder.clear();
        option.text = &o->phases;
        option.choices = {"alternate", "zero", "file"};
        option.show_default = true;
        break;
      default:
        break;
    }
    cmd.options.push_back(std::move(option));
  }
}

cli::Command new_command() {
  auto o = std::make_shared<NewOptions>();
  cli::Command cmd;
  cmd.name = "new";
  cmd.summary = "write a complete parameter file, every value at its columns behind a label";
  add_model_options(cmd, o, OptionsFor::new_file);
  cmd.options.push_back({.names = "-o,--output",
                         .help = "the file to write",
                         .placeholder = "FILE",
                         .text = &o->output,
                         .show_default = true});
  cmd.options.push_back({.names = "--force", .help = "replace the file if it exists", .flag = &o->force});
  cmd.footer =
      "Without options the file is the bundled default example. A value its field cannot hold\n"
      "unchanged (more significant digits than the field has room for) is refused with what\n"
      "ringinit would read instead; a name longer than 12 characters leaves its record blank, and\n"
      "the command that gives it on ringinit's command line is printed. The file is written whole\n"
      "or not at all: a write that fails leaves no file, or the old one as it was.\n"
      "Exit status: 0 written; 1 written, with warnings about its values; 2 not written (a bad\n"
      "option or value, an output of the run that names an input, a snapshot ringinit cannot\n"
      "create, the file exists, it cannot be written).";
  cmd.run = [o](const std::vector<std::string>&) { return make_file(*o); };
  return cmd;
}

}  // namespace ringmodel
