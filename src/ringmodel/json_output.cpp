/*
 * Turns finished results of ringmodel into indented JSON text and reads a JSON report of
 * ringinspect back into a struct. The writers for the check, the radii and the built model work
 * alike: each fills a json object from results its caller already holds, then returns it as a
 * string without writing any file. The reader goes the other way, from text to typed fields, and
 * tells a foreign document from a report that says the snapshot was unreadable. The functions
 * share no state and can be called in any order.
 */
#include "ringmodel/json_output.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "inputs/field_text.hpp"
#include "radii/radii_words.hpp"
#include "ringmodel/radii_report.hpp"

namespace ringmodel {

using nlohmann::json;

namespace {

// Every name is made visible before it goes in (bytes that are not ASCII as \xNN, as the table
// shows them); a text that still held a byte that is not UTF-8 would end the program in the
// library's dump, so the dump replaces one rather than fail.
std::string dumped(const json& document) { return document.dump(2, ' ', false, json::error_handler_t::replace); }

}  // namespace

// The json type keeps object keys sorted by name, so the order of the assignments here does not
// show in the text; the records and warnings are arrays and keep theirs.
std::string check_json(const CheckReport& r) {
  json out;
  out["file"] = inputs::visible(r.file.string());
  out["records"] = json::array();
  for (const formats::RecordReading& rec : r.reading.records) {
    const formats::ParameterRecord& def = formats::parameter_record(rec.number);
    // Two numbers in braces become a JSON array, as in "columns", while a list made only of pairs
    // that start with a string becomes an object. A record that is absent has a null field, which
    // keeps it apart from one that is present but blank.
    json j = {{"record", rec.number},
              {"variable", def.variable},
              {"columns", {def.first_column, def.last_column}},
              {"field", rec.present ? json(inputs::visible(rec.field)) : json()},
              {"unit", def.unit},
              {"status", rec.status}};
    // A record carries either "value" or "error", chosen by its status. The kind tells which of
    // the table's member pointers is applied to r.par, so kind and pointer must agree in the
    // table.
    if (rec.status == 0) {
      switch (def.kind) {
        case formats::ValueKind::Integer: j["value"] = r.par.*def.integer; break;
        case formats::ValueKind::Real: j["value"] = r.par.*def.real; break;
        case formats::ValueKind::Name: {
          const model::Name12& name = r.par.*def.name;
          j["value"] = inputs::visible(std::string_view(name.data(), name.size()));
          break;
        }
      }
    } else {
      j["error"] = failure_text(rec);
    }
    out["records"].push_back(j);
  }
  out["warnings"] = json::array();
  for (const inputs::Warning& w : r.warnings) {
    // An argument of ringinit's command line has neither record nor columns.
    out["warnings"].push_back({{"record", w.record == 0 ? json() : json(w.record)},
                               {"columns", w.record == 0 ? json() : json({w.first_column, w.last_column})},
                               {"severity", inputs::severity(w)},
                               {"text", w.text}});
  }
  // The names the run gives its two named files, and where each comes from.
  json names = json::object();
  // A file the run does not use gets no key at all; one that is used but still has no name gets a
  // key whose name is null.
  const auto name = [&](const char* key, const inputs::RunName& n) {
    if (!n.used) return;
    names[key] = {{"name", n.name.empty() ? json() : json(inputs::visible(n.name))},
                  {"from", n.from_command ? "command line" : "parameter file"}};
  };
  name("radii", r.names.radii);
  name("snapshot", r.names.snapshot);
  if (r.reading.ok()) out["names"] = names;
  json outcome = {{"result", outcome_word(r)}, {"text", outcome_text(r)}};
  // Circle 0 means that the outcome names no circle, so the three figures that belong to one are
  // left out together.
  if (r.outcome && (r.outcome->kind == Outcome::Kind::Bound || r.outcome->kind == Outcome::Kind::Unbound) &&
      r.outcome->circle > 0) {
    outcome["circle"] = r.outcome->circle;
    outcome["margin"] = r.outcome->margin;
    outcome["radius"] = r.outcome->radius;
  }
  if (r.outcome && r.outcome->kind == Outcome::Kind::ParameterFailure) outcome["record"] = r.outcome->record;
  out["outcome"] = outcome;
  out["status"] = r.status;
  return dumped(out);
}

std::optional<InspectorReport> inspector_report(const std::string& document) {
  // With exceptions turned off, text that is not JSON comes back as a discarded value. The object
  // test must come before value(), which throws on anything but an object.
  const json doc = json::parse(document, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || doc.value("program", "") != "ringinspect") return std::nullopt;
  InspectorReport r;
  // A missing key or a value of another type gives an empty string. contains() has to come first,
  // since [] on a const object must not be given an absent key.
  const auto text = [](const json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
  };
  const auto texts = [](const json& j, const char* key) {
    std::vector<std::string> out;
    if (j.contains(key) && j[key].is_array()) {
      for (const json& item : j[key]) {
        if (item.is_string()) out.push_back(item.get<std::string>());
      }
    }
    return out;
  };
  r.readable = doc.value("readable", false);
  r.verdict = text(doc, "verdict");
  // An unreadable snapshot is still a valid report: only the verdict and the error are filled, and
  // the rest keeps its defaults.
  if (!r.readable) {
    if (doc.contains("error") && doc["error"].is_object()) r.error = text(doc["error"], "message");
    return r;
  }
  // A missing key counts as false, so a report lacking either answer does not pass.
  r.passes = doc.value("consistent", false) && doc.value("balanced", false);
  // A null here, which is how the library writes NaN or infinity, leaves the residual at 0.
  if (doc.contains("largestResidual") && doc["largestResidual"].is_number()) {
    r.largestResidual = doc["largestResidual"].get<double>();
  }
  if (doc.contains("worstCircle") && doc["worstCircle"].is_number_integer())
    r.worstCircle = doc["worstCircle"].get<int>();
  r.problems = texts(doc, "problems");
  r.warnings = texts(doc, "warnings");
  if (doc.contains("forecast") && doc["forecast"].is_object()) r.forecast = text(doc["forecast"], "verdict");
  return r;
}

std::string radii_json(const radii::RingRadiiRequest& request, const radii::RadiiOutcome& outcome,
                       const std::string& output) {
  const model::RingModel& m = request.model;
  json charges = json::array();
  bool same = true;
  // Counts of 8 and 8 are written as the single number 8, counts of 2 and 8 as [2, 8]. The model
  // must have at least one circle: with none, `same` stays true and front() would be taken of an
  // empty list.
  for (const model::RingCircle& c : m.circles) {
    charges.push_back(c.charges);
    same = same && c.charges == m.circles.front().charges;
  }
  json out = {{"circles", m.circles.size()},
              {"charges", same ? json(m.circles.front().charges) : charges},
              {"nucleusCharge", m.nucleus.charge},
              {"margin", request.margin},
              {"phases", radii::phases_name(m)}};
  if (const auto* design = std::get_if<radii::RadiiDesign>(&outcome)) {
    out["bound"] = true;
    json circles = json::array();
    for (std::size_t i = 0; i < design->circles.size(); ++i) {
      const radii::DesignedCircle& c = design->circles[i];
      // Circles are numbered from 1 in the document but from 0 in the vector. The first has no
      // ratio, hence the null.
      circles.push_back({{"circle", i + 1}, {"R", c.R}, {"ratio", i == 0 ? json(nullptr) : json(c.ratio)}, {"margin", c.margin}});
    }
    out["radii"] = circles;
    // The result is an index from 0, used as it is for the lookup and raised by one for display.
    const std::size_t j = smallest_margin(*design);
    out["smallestMargin"] = {{"circle", j + 1}, {"margin", design->circles[j].margin}};
    // Last radius over first: radii of 1.5 and 6 give a span of 4.
    out["span"] = design->circles.back().R / design->circles.front().R;
    out["widenings"] = design->widenings;
    out["boundNote"] = kBoundNote;
  } else {
    const radii::NoRadii& no = std::get<radii::NoRadii>(outcome);
    out["bound"] = false;
    out["message"] = radii::no_radii_message(request, no);
    // Each reason brings only the keys that have a meaning for it, so a reader should look at
    // "reason" before the others.
    switch (no.reason) {
      case radii::NoRadii::Reason::charges:
        out["reason"] = "charges";
        out["circle"] = no.circle;
        out["ownMargin"] = no.ownMargin;
        out["leastNucleus"] = no.leastNucleus;
        out["smallestCharges"] = no.smallestCharges;
        out["largestCharges"] = no.largestCharges;
        break;
      case radii::NoRadii::Reason::circles:
        out["reason"] = "circles";
        out["largestCircles"] = no.largestCircles;
        break;
      case radii::NoRadii::Reason::unchecked:
        out["reason"] = "unchecked";
        out["circle"] = no.circle;
        break;
    }
  }
  if (!output.empty()) out["output"] = inputs::visible(output);
  return dumped(out);
}

std::string build_json(const builder::BuildRequest& request, const builder::BuiltModel& b,
                       const std::string& snapshot) {
  // JSON has no infinity or NaN, so such a value is written as null.
  const auto number = [](double v) { return std::isfinite(v) ? json(v) : json(); };
  json out;
  out["snapshot"] = snapshot;
  out["nucleusCharge"] = b.state.qZ;
  out["nucleusMass"] = b.state.mNuc;
  // Indexed by the enumerator's value: the words must stand in the order of the enum, and a new
  // enumerator needs its word here, or the lookup runs past the end.
  const char* radii[] = {"given", "computed", "bohr", "design"};
  out["radii"] = radii[static_cast<int>(request.radii)];
  out["balance"] = request.balance == builder::Balance::averaged ? "averaged" : "first-charge";
  out["circles"] = json::array();
  for (std::size_t j = 0; j < b.circles.size(); ++j) {
    const builder::CircleFigures& c = b.circles[j];
    // The same radius is given in three units; the last divides metres by the Bohr radius, so a
    // circle at twice that radius shows 2.
    out["circles"].push_back({{"circle", j + 1},
                              {"charges", c.charges},
                              {"charge", c.charge},
                              {"mass", c.mass},
                              {"radiusR0", c.R},
                              {"radiusM", c.metres},
                              {"radiusA0", c.metres / builder::si::kBohrRadius},
                              {"periodS", c.period},
                              {"speed", c.speed},
                              {"netPull", c.netPull},
                              {"removalEV", number(c.removal)},
                              {"ionisationEV", number(c.ionisation)},
                              {"ionBound", c.ionBound}});
  }
  // The binding energy is the total with its sign turned: a total of -13.6 eV gives 13.6. Without
  // energies the key stays, with null.
  if (b.energies) {
    out["energies"] = {{"kineticEV", b.kinetic}, {"potentialEV", b.potential}, {"totalEV", b.total},
                       {"bindingEV", -b.total}};
  } else {
    out["energies"] = nullptr;
  }
  return out.dump(2);
}

}  // namespace ringmodel
