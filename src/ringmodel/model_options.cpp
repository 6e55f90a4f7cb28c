// The option table that `ringmodel new`, `build` and `design` share: a row for each record of
// the parameter file that one option sets, with the words each command's help says of it.
#include "ringmodel/model_options.hpp"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "formats/parameters.hpp"

namespace ringmodel {

namespace {

namespace record = formats::record;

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

void add_model_options(cli::Command& cmd, const std::shared_ptr<inputs::ModelOptions>& o, OptionsFor face) {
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

}  // namespace ringmodel
