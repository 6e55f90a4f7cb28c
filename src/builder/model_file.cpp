// The model file: TOML read by toml++, every key looked up in the tables below, every quantity
// a text of a number and its unit.
#include "builder/model_file.hpp"

#include <toml++/toml.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "builder/build_request.hpp"
#include "cli/failure.hpp"
#include "formats/parameters.hpp"
#include "inputs/field_text.hpp"
#include "model/constants.hpp"

namespace builder {

namespace {

// Being [[noreturn]], it lets quantity and word end on a refusal without a return value after it.
[[noreturn]] void refuse(const std::string& message) { throw cli::Error(cli::Failure::usage, message); }

// What a quantity measures, and the units it may be given in, with their size in the unit the
// model takes it in (a length's R0 and lU are the model's own, resolved once its constants are
// known).
enum class Dimension { length, angle, mass, charge, time, coupling };

// A size of 0.0 marks a unit without a fixed size: R0, lU, me and C. Code that can meet one must
// test for its name before multiplying by size, or the quantity would silently become 0.
struct Unit {
  std::string_view name;
  double size;
};

// Lengths in metres (R0 and lU apart), angles in rad, masses in kg (me in the model's electron
// masses, apart), charges in elementary charges (C apart), times in s, couplings in F/m.
constexpr double kDalton = 1.66053906660e-27;  // kg, CODATA 2018
// The order shows in messages: units are listed as they stand here, and the last one is used in
// the example of a refusal, so a length suggests "1.5 a0". The tables are static, so references to
// them stay valid after the call.
const std::vector<Unit>& units_of(Dimension d) {
  static const std::vector<Unit> length = {{"R0", 0.0},   {"lU", 0.0},  {"m", 1.0},          {"nm", 1e-9},
                                           {"pm", 1e-12}, {"angstrom", 1e-10}, {"a0", si::kBohrRadius}};
  static const std::vector<Unit> angle = {{"rad", 1.0}, {"deg", model::kPi / 180.0}};
  static const std::vector<Unit> mass = {{"kg", 1.0}, {"me", 0.0}, {"u", kDalton}};
  static const std::vector<Unit> charge = {{"e", 1.0}, {"C", 0.0}};
  static const std::vector<Unit> time = {{"s", 1.0}, {"fs", 1e-15}, {"as", 1e-18}};
  static const std::vector<Unit> coupling = {{"F/m", 1.0}};
  switch (d) {
    case Dimension::length: return length;
    case Dimension::angle: return angle;
    case Dimension::mass: return mass;
    case Dimension::charge: return charge;
    case Dimension::time: return time;
    // Coupling leaves by the return after the switch, which gives the function a return on every
    // path.
    case Dimension::coupling: break;
  }
  return coupling;
}

std::string unit_list(Dimension d) {
  std::string list;
  for (const Unit& u : units_of(d)) list += (list.empty() ? "" : ", ") + std::string(u.name);
  return list;
}

// The value stays as typed, and the caller converts it with size or by the unit's name. The unit
// views the name in the static table, not the file's text, so it does not dangle when the parsed
// document goes.
struct Quantity {
  double value = 0.0;
  std::string_view unit;
  double size = 1.0;
};

// "0.57 a0": the number and its unit; `key` names it in a refusal.
Quantity quantity(const toml::node& node, const std::string& key, Dimension d) {
  // A bare number is no text, so radius = 1.5 is refused here instead of being given a guessed
  // unit.
  const std::optional<std::string> text = node.value<std::string>();
  if (!text) {
    refuse(key + ": give the value with its unit, as a text such as \"1.5 " + std::string(units_of(d).back().name) +
           "\" (units: " + unit_list(d) + ")");
  }
  // The number ends at the first space, and further spaces before the unit are skipped: "0.57  a0"
  // gives 0.57 and a0. Without a space the whole text counts as the number, so "1.5m" fails as a
  // number and "1.5" fails for its missing unit.
  const std::size_t space = text->find(' ');
  const std::string number = text->substr(0, space);
  std::string unit = space == std::string::npos ? std::string() : text->substr(text->find_first_not_of(' ', space));
  while (!unit.empty() && unit.back() == ' ') unit.pop_back();
  Quantity q;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), q.value);
  // from_chars reads "inf" and "nan" without an error, hence the separate test for a finite value.
  if (number.empty() || ec != std::errc() || end != number.data() + number.size() || !std::isfinite(q.value)) {
    refuse(key + " = \"" + *text + "\": " + inputs::in_quotes(number) + " is not a finite number");
  }
  if (unit.empty()) refuse(key + " = \"" + *text + "\": no unit; give one of " + unit_list(d));
  for (const Unit& u : units_of(d)) {
    if (u.name == unit) {
      q.unit = u.name;
      q.size = u.size;
      return q;
    }
  }
  refuse(key + " = \"" + *text + "\": the unit " + inputs::in_quotes(unit) + " is not one this key takes (" +
         unit_list(d) + ")");
}

// Both bounds are included, so a caller that passes 32-bit limits can narrow the result without
// loss. is_integer comes first because value() also converts other kinds when nothing is lost;
// with it, 4.0 is refused where 4 is taken.
std::int64_t whole(const toml::node& node, const std::string& key, std::int64_t least, std::int64_t most) {
  const std::optional<std::int64_t> v = node.is_integer() ? node.value<std::int64_t>() : std::nullopt;
  if (!v || *v < least || *v > most) {
    refuse(key + ": give a whole number from " + std::to_string(least) + " to " + std::to_string(most));
  }
  return *v;
}

// Takes TOML integers and floats alike, so 1 and 0.01 both pass. TOML can also write inf and nan,
// which are refused. The sign is left to the caller.
double number(const toml::node& node, const std::string& key) {
  const std::optional<double> v = node.is_number() ? node.value<double>() : std::nullopt;
  if (!v || !std::isfinite(*v)) refuse(key + ": give a finite number (without a unit)");
  return *v;
}

// The match is exact, case included. What comes back is one of the choices, so a caller with two
// of them may test for one and take the other as the rest.
std::string word(const toml::node& node, const std::string& key, const std::vector<std::string>& choices) {
  const std::optional<std::string> v = node.value<std::string>();
  std::string list;
  for (const std::string& c : choices) list += (list.empty() ? "" : ", ") + c;
  if (v) {
    for (const std::string& c : choices) {
      if (*v == c) return c;
    }
  }
  refuse(key + ": give one of " + list);
}

// Every key of a table must be one of `known`.
void known_keys(const toml::table& t, const std::string& where, const std::set<std::string>& known) {
  // Without this a misspelled key would go unnoticed and its default would stand. `where` is set
  // directly before the key's name and brings its own separator, as in "units." or "circle 2: ".
  for (auto&& [k, v] : t) {
    const std::string name(k.str());
    if (known.count(name) == 0) {
      std::string list;
      for (const std::string& n : known) list += (list.empty() ? "" : ", ") + n;
      refuse(where + name + ": not a key of the model file here (known: " + list + ")");
    }
  }
}

// The reference points into the parsed document and must not outlive it.
const toml::table& table_at(const toml::node& node, const std::string& key) {
  const toml::table* t = node.as_table();
  if (t == nullptr) refuse(key + ": give a table ([" + key + "])");
  return *t;
}

// The [units] table: the constants of the parameter file, as ringmodel new takes them.
void read_units(const toml::table& t, model::Parameters& p, bool& time_ratio, bool& time_unit) {
  // Only the constants whose keys are present are overwritten; the others keep what the caller put
  // in p. The two flags are set but not cleared, so they must come in false.
  known_keys(t, "units.", {"proton-mass", "electron-mass", "neutron-mass", "charge", "coupling", "time-unit",
                           "time-ratio", "radius-step", "header", "trailer"});
  // The masses and the time unit are tested after conversion, so a number that is above 0 as typed
  // but underflows to 0 in kg or s is refused too.
  const auto positive = [](double v, const std::string& key) {
    if (!(v > 0.0)) refuse(key + ": give a value above 0");
    return v;
  };
  const auto mass = [&](const char* key, double& into) {
    if (const toml::node* n = t.get(key)) {
      const Quantity q = quantity(*n, std::string("units.") + key, Dimension::mass);
      // me is the model's own electron mass, which this table may be about to set, and its size of
      // 0.0 would turn the mass into 0.
      if (q.unit == "me") refuse(std::string("units.") + key + ": give it in kg or u, not in electron masses");
      into = positive(q.value * q.size, std::string("units.") + key);
    }
  };
  mass("proton-mass", p.mP);
  mass("electron-mass", p.mE);
  mass("neutron-mass", p.mN);
  if (const toml::node* n = t.get("charge")) {
    const Quantity q = quantity(*n, "units.charge", Dimension::charge);
    // This key defines the size of e, so e cannot serve as its unit. C has the size 0.0 in the
    // table, and the value is used as it stands.
    if (q.unit != "C") refuse("units.charge: give the elementary charge in C");
    p.qE = positive(q.value, "units.charge");
  }
  if (const toml::node* n = t.get("coupling")) {
    p.kD = positive(quantity(*n, "units.coupling", Dimension::coupling).value, "units.coupling");
  }
  if (const toml::node* n = t.get("time-unit")) {
    const Quantity q = quantity(*n, "units.time-unit", Dimension::time);
    p.tU = positive(q.value * q.size, "units.time-unit");
    time_unit = true;
  }
  if (const toml::node* n = t.get("time-ratio")) {
    p.tR = positive(number(*n, "units.time-ratio"), "units.time-ratio");
    time_ratio = true;
  }
  if (const toml::node* n = t.get("radius-step")) p.dR = positive(number(*n, "units.radius-step"), "units.radius-step");
  if (const toml::node* n = t.get("header")) p.hdrValue = number(*n, "units.header");
  if (const toml::node* n = t.get("trailer")) {
    p.trlValue = static_cast<std::int32_t>(whole(*n, "units.trailer", INT32_MIN, INT32_MAX));
  }
}

}  // namespace

// The order of the steps matters. The units come first, because charges in C and masses in me are
// converted with them. The circles follow, then the nucleus, whose default charge balances them,
// and then the radii, because R0 and lU are taken from the state of the model built so far.
// check_model sees the finished request before a default name is made from it.
ModelFile read_model_file(const std::string& path) {
  toml::table root;
  try {
    root = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    const toml::source_position at = e.source().begin;
    if (at.line == 0) throw cli::Error(cli::Failure::input, "cannot read the model file " + path + ": " +
                                                              std::string(e.description()));
    throw cli::Error(cli::Failure::input, path + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                                              ": not a TOML model file: " + std::string(e.description()));
  }
  known_keys(root, "", {"snapshot", "radii", "margin", "balance", "phases", "tilt", "units", "nucleus", "circle"});

  ModelFile out;
  BuildRequest& r = out.request;
  model::RingModel& m = r.model;
  m.par = formats::default_parameters();
  bool time_ratio = false, time_unit = false;
  if (const toml::node* n = root.get("units")) read_units(table_at(*n, "units"), m.par, time_ratio, time_unit);
  // A new time unit beside the default ratio would change the reference period unnoticed. The
  // ratio alone is accepted, and the time unit then keeps its default.
  if (time_unit && !time_ratio) {
    refuse("units.time-unit without units.time-ratio: give both, as the reference period is tR * tU");
  }
  if (const toml::node* n = root.get("tilt")) {
    const Quantity q = quantity(*n, "tilt", Dimension::angle);
    // "90 deg" becomes 90 * pi / 180, about 1.5708 rad.
    m.par.tilt = q.value * q.size;
  }
  if (const toml::node* n = root.get("phases")) {
    m.par.iPhs = word(*n, "phases", {"alternate", "zero"}) == "zero" ? 1 : 0;
  }
  if (const toml::node* n = root.get("balance")) {
    r.balance = word(*n, "balance", {"first-charge", "averaged"}) == "averaged" ? Balance::averaged
                                                                                 : Balance::first_charge;
  }
  if (const toml::node* n = root.get("margin")) r.margin = number(*n, "margin");

  // The circles, innermost first.
  const toml::node* circlesNode = root.get("circle");
  const toml::array* circles = circlesNode != nullptr ? circlesNode->as_array() : nullptr;
  // A single [circle] table is refused as well. Since every element is known to be a table from
  // here on, as_table() in the loop cannot give null.
  if (circles == nullptr || circles->empty() || !circles->is_array_of_tables()) {
    refuse("circle: give each circle as a table [[circle]], from the innermost out");
  }
  // A radius waits here with the index of its circle until R0 is known.
  struct Length {
    std::size_t circle;
    Quantity q;
  };
  std::vector<Length> lengths;
  bool anyRadius = false;
  for (std::size_t i = 0; i < circles->size(); ++i) {
    const toml::table& c = *circles->get(i)->as_table();
    const std::string where = "circle " + std::to_string(i + 1) + ": ";
    known_keys(c, where, {"charges", "radius", "phase", "charge", "mass", "quantum"});
    model::RingCircle circle;
    // Taken after [units] was read, so a changed electron mass reaches every circle that gives no
    // mass of its own.
    circle.mass = m.par.mE;
    const toml::node* count = c.get("charges");
    if (count == nullptr) refuse(where + "charges: every circle says how many charges it holds");
    circle.charges = static_cast<std::int32_t>(whole(*count, where + "charges", 1, INT32_MAX));
    if (const toml::node* n = c.get("charge")) {
      const Quantity q = quantity(*n, where + "charge", Dimension::charge);
      // With an elementary charge of 1.6e-19 C, "-3.2e-19 C" becomes -2.
      circle.charge = q.unit == "C" ? q.value / m.par.qE : q.value;
    }
    if (const toml::node* n = c.get("mass")) {
      const Quantity q = quantity(*n, where + "mass", Dimension::mass);
      circle.mass = q.unit == "me" ? q.value * m.par.mE : q.value * q.size;
    }
    if (const toml::node* n = c.get("phase")) {
      const Quantity q = quantity(*n, where + "phase", Dimension::angle);
      circle.start = q.value * q.size;
    }
    if (const toml::node* n = c.get("radius")) {
      lengths.push_back({i, quantity(*n, where + "radius", Dimension::length)});
      anyRadius = true;
    }
    if (const toml::node* n = c.get("quantum")) {
      // Circles passed over get the quantum number 1: if only the third circle gives one, say 2,
      // the list is 1, 1, 2. Circles after the last one given have no entry. As i only grows,
      // resize never cuts the list.
      r.quantum.resize(i + 1, 1);
      r.quantum[i] = static_cast<std::int32_t>(whole(*n, where + "quantum", 1, 1000000));
    }
    m.circles.push_back(circle);
  }

  // The nucleus: its charge (by default that of the circles' charges, the model neutral), and
  // its mass from its nucleons (by default twice its charge) or as given.
  double electrons = 0.0;
  // The minus sign makes negative circle charges count towards a positive nucleus: circles of 2
  // and 8 charges of -1 each give 10. Circles of positive charge bring Z below 0, which
  // check_model does not accept, so they need a nucleus charge of their own.
  for (const model::RingCircle& c : m.circles) electrons += -c.charge * c.charges;
  double Z = electrons;
  std::optional<double> nucleons, mass;
  if (const toml::node* n = root.get("nucleus")) {
    const toml::table& t = table_at(*n, "nucleus");
    known_keys(t, "nucleus.", {"charge", "nucleons", "mass"});
    if (const toml::node* c = t.get("charge")) {
      const Quantity q = quantity(*c, "nucleus.charge", Dimension::charge);
      Z = q.unit == "C" ? q.value / m.par.qE : q.value;
    }
    if (const toml::node* a = t.get("nucleons")) nucleons = static_cast<double>(whole(*a, "nucleus.nucleons", 1, INT32_MAX));
    if (const toml::node* w = t.get("mass")) {
      const Quantity q = quantity(*w, "nucleus.mass", Dimension::mass);
      mass = q.unit == "me" ? q.value * m.par.mE : q.value * q.size;
    }
  }
  // Either one settles the mass, so the two together could contradict each other.
  if (nucleons && mass) refuse("nucleus: give its nucleons or its mass, not both");
  if (nucleons && *nucleons < Z)
    refuse("nucleus.nucleons: fewer nucleons than the nucleus charge " + inputs::shortest(Z));
  // A charge of 2 alone gives A = 4, and so two neutrons. With a given mass, A is that mass in
  // proton masses, need not be whole, and serves only for the nucleus radius, as the mass itself
  // is used unchanged.
  const double A = nucleons ? *nucleons : mass ? *mass / m.par.mP : 2.0 * Z;
  m.nucleus = {Z, mass ? *mass : model::nucleus_mass(Z, A - Z, m.par.mP, m.par.mN), model::nucleus_radius(A)};

  // The radii: as given, or by the rule the file names.
  std::string rule = anyRadius ? "given" : "computed";
  // One radius on any circle makes "given" the default rule, so a file with radii on only some
  // circles fails the count below and is not quietly computed.
  if (const toml::node* n = root.get("radii")) rule = word(*n, "radii", {"given", "computed", "bohr", "design"});
  if (rule == "given" && lengths.size() != m.circles.size()) {
    refuse("radii = \"given\": circle " + std::to_string((lengths.empty() ? 0 : lengths.size()) + 1) +
           " has no radius; give every circle one, or a rule (radii = \"computed\", \"bohr\", \"design\")");
  }
  if (rule != "given" && anyRadius) {
    // lengths.front() exists here, because anyRadius is set together with the first entry.
    refuse("circle " + std::to_string(lengths.front().circle + 1) + ": radius: the radii follow the rule radii = \"" +
           rule + "\"; leave the radii out, or the rule");
  }
  if (!r.quantum.empty() && rule != "bohr") refuse("quantum: a quantum number belongs to radii = \"bohr\"");
  r.radii = rule == "given" ? RadiiRule::given : rule == "computed" ? RadiiRule::computed
                                               : rule == "bohr"     ? RadiiRule::bohr
                                                                    : RadiiRule::design;
  // After the refusals above, a list that is not empty holds one radius for every circle.
  // ring_state runs before any R is filled in, and only its R0 and lU are used.
  if (!lengths.empty()) {
    // R0 and lU are the model's own: known once its constants are.
    const model::ModelState s = model::ring_state(m);
    for (const Length& l : lengths) {
      const double v = l.q.value;
      // R is held in units of R0. Metres are divided by R0: if R0 were 5e-11 m, "100 pm" would
      // give 100 * 1e-12 / 5e-11 = 2. R0 and lU are told by name, as their size in the table is
      // 0.0.
      m.circles[l.circle].R = l.q.unit == "R0" ? v : l.q.unit == "lU" ? v * s.lU / s.R0 : v * l.q.size / s.R0;
    }
  }
  // Comes after the conversion, so that radii typed in different units are compared on one scale.
  check_model(r, "nucleus.charge", "radius");
  out.snapshot = default_snapshot(m);
  if (const toml::node* n = root.get("snapshot")) {
    const std::optional<std::string> name = n->value<std::string>();
    if (!name || name->empty()) refuse("snapshot: give the snapshot file's name as a text");
    out.snapshot = *name;
  }
  return out;
}

// The text is laid out for read_model_file. The top-level keys stand before [units], because in
// TOML a key after a table header belongs to that table. Margin and balance are part of the
// request and not of the model, so they are not written and take their defaults when read.
std::string model_file_text(const model::RingModel& m, double nucleons, const std::string& snapshot,
                            const std::vector<std::string>& heading) {
  // Gives the form that quantity reads: 1.5 and R0 become "1.5 R0", quotes included.
  const auto quoted = [](double v, const char* unit) { return "\"" + inputs::shortest(v) + " " + unit + "\""; };
  std::string t;
  // A heading line must hold no line break, since only its start is marked as a comment.
  for (const std::string& line : heading) t += "# " + line + "\n";
  t += "snapshot = \"" + snapshot + "\"\n";
  t += "radii = \"given\"\n";
  t += std::string("phases = \"") + (m.par.iPhs == 1 ? "zero" : "alternate") + "\"\n";
  t += "tilt = " + quoted(m.par.tilt, "rad") + "\n";
  t += "[units]\n";
  t += "proton-mass = " + quoted(m.par.mP, "kg") + "\n";
  t += "electron-mass = " + quoted(m.par.mE, "kg") + "\n";
  t += "neutron-mass = " + quoted(m.par.mN, "kg") + "\n";
  t += "charge = " + quoted(m.par.qE, "C") + "\n";
  t += "coupling = " + quoted(m.par.kD, "F/m") + "\n";
  // Written together with the ratio below, because the reader refuses a time unit without one.
  t += "time-unit = " + quoted(m.par.tU, "s") + "\n";
  t += "time-ratio = " + inputs::shortest(m.par.tR) + "\n";
  t += "header = " + inputs::shortest(m.par.hdrValue) + "\n";
  t += "trailer = " + std::to_string(m.par.trlValue) + "\n";
  t += "[nucleus]\n";
  t += "charge = " + quoted(m.nucleus.charge, "e") + "\n";
  // The reader works out the mass and radius of the nucleus from this number, so neither is
  // written.
  t += "nucleons = " + inputs::shortest(nucleons) + "\n";
  for (const model::RingCircle& c : m.circles) {
    t += "[[circle]]\n";
    t += "charges = " + std::to_string(c.charges) + "\n";
    // Charge, mass, radius and phase are written in e, kg, R0 and rad, which the reader takes
    // without rescaling, so no conversion can round them on the way back.
    t += "charge = " + quoted(c.charge, "e") + "\n";
    t += "mass = " + quoted(c.mass, "kg") + "\n";
    t += "radius = " + quoted(c.R, "R0") + "\n";
    // An unset phase is left out, so that it is read back as unset and not as a start phase of 0.
    if (c.start) t += "phase = " + quoted(*c.start, "rad") + "\n";
  }
  return t;
}

}  // namespace builder
