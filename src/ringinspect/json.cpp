/*
 * Writes the whole result as one JSON document, either for a snapshot that was read or for one
 * that could not be. Both paths begin with document_start and end with finish, so program,
 * version, snapshot and exit status are present in each. The ordered JSON type keeps keys in the
 * order they are assigned, so moving a statement moves its field in the output. Helpers build the
 * nested parts, and values in physical units pass through inspect::known together with the
 * snapshot's units. An absent key means that the part did not apply or was not asked for, while
 * null marks a single value that is missing.
 */
#include "ringinspect/json.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "inspect/physical_report.hpp"
#include "inspect/report.hpp"
#include "inspect/verdict.hpp"
#include "ringinspect/exit_status.hpp"
#include "ringinspect/forecast/json.hpp"
#include "snapshot/text_form.hpp"

namespace ringinspect {

namespace {

// Fields in the order they are written, the program and the snapshot first.
using json = nlohmann::ordered_json;

// ----- physical units ----------------------------------------------------------------------

json in_units(double e, const snapshot::PhysicalUnits& u) {
  // The library turns a braced list into an object when every element is a pair that starts with a
  // string; the other builders here rely on the same rule. The plain value comes first and needs
  // no physical units.
  return {{"value", e}, {"eV", inspect::known(u, u.electronvolts(e))}, {"hartree", inspect::known(u, u.hartrees(e))}};
}

// The time unit is not stored but is the product of two trailer fields: a vInv of 0.5 and an lU of
// 2 give a tU of 1. The constants used for conversion go along so that a reader can repeat it.
json units_json(const snapshot::Trailer& t, const snapshot::PhysicalUnits& u) {
  return {{"lU", t.lU},
          {"tU", t.vInv * t.lU},
          {"mTot", t.mTot},
          {"known", u.known},
          {"lUBohr", inspect::known(u, u.bohr(1.0))},
          {"tUFs", inspect::known(u, u.femtoseconds(1.0))},
          {"speedUnit", inspect::known(u, u.speed)},
          {"energyUnit", inspect::known(u, u.joule)},
          {"energyUnitEV", inspect::known(u, u.electronvolts(1.0))},
          {"constants",
           {{"source", snapshot::codata::kSource},
            {"electronVoltJ", snapshot::codata::kElectronVolt},
            {"hartreeJ", snapshot::codata::kHartree},
            {"bohrRadiusM", snapshot::codata::kBohrRadius}}}};
}

// Each energy becomes an object with its value and conversions, whereas the energies under
// "totals" are bare numbers.
json energies_json(const snapshot::Diagnostics& d, const snapshot::PhysicalUnits& u) {
  return {{"kinetic", in_units(d.kinetic, u)},
          {"coulomb", in_units(d.potential, u)},
          {"total", in_units(d.kinetic + d.potential, u)},
          {"removalRule", inspect::removal_rule()}};
}

// Adds to the row in place, so these keys follow whatever the caller has already put in.
void add_circle_physics(json& row, const snapshot::CircleReport& c, const snapshot::PhysicalUnits& u) {
  row["radiusM"] = inspect::known(u, u.metres(c.radius));
  row["radiusBohr"] = inspect::known(u, u.bohr(c.radius));
  row["speedMPerS"] = inspect::known(u, u.metres_per_second(c.speed));
  row["periodS"] = inspect::known(u, u.seconds(c.period));
  row["periodFs"] = inspect::known(u, u.femtoseconds(c.period));
  row["removalEnergy"] = c.removal;
  row["removalEnergyEV"] = inspect::known(u, u.electronvolts(c.removal));
}

// ----- the snapshot's results --------------------------------------------------------------

// Every circle of every snapshot ringinit writes; beyond, the worst this many (a snapshot whose
// charges each stand at a distance of their own has a circle per charge, and a document of a
// million rows would take gigabytes). The CSV table lists every circle.
constexpr std::size_t kJsonCircles = 1000;

// Three coordinates in the order x, y, z, without keys.
json vec(snapshot::Vec3 v) { return json::array({v.x, v.y, v.z}); }

// These words are part of the document's format, so changing one affects programs that compare
// them.
const char* axis_source(snapshot::AxisSource s) {
  switch (s) {
    case snapshot::AxisSource::chargePlane:
      return "charge plane";
    case snapshot::AxisSource::angularMomentum:
      return "angular momentum";
    case snapshot::AxisSource::fileAxis3:
      return "file axis 3";
  }
  return "";
}

// The name goes through json_text because a file name may hold bytes that are not valid UTF-8,
// which JSON text must be.
json document_start(const std::string& name) {
  json doc;
  doc["program"] = "ringinspect";
  doc["version"] = RINGINIT_VERSION;
  doc["snapshot"] = snapshot::json_text(name);
  return doc;
}

// The number is passed in because rows may be a selection of the circles: a row's place in the
// array does not tell which circle it is.
json circle_row(std::size_t number, const snapshot::CircleReport& c, const snapshot::PhysicalUnits& u) {
  json row = {{"circle", number},
              {"charges", c.charges},
              {"radius", c.radius},
              {"speed", c.speed},
              {"period", c.period},
              {"judged", c.judged()},
              {"residual", c.residual},
              {"limit", c.limit},
              {"worstParticle", c.worst},
              {"chargesSummed", c.checked},
              {"chargesUnbalanced", c.unbalanced},
              {"pullSpread", c.pullSpread},
              {"unevenPulls", c.unevenPulls},
              {"pullDifference", c.pullDifference},
              {"balanced", c.balanced()}};
  add_circle_physics(row, c, u);
  return row;
}

// Call this last: it adds the closing fields and writes the document, so anything set afterwards
// is lost. The dump indents by two spaces, leaves non-ASCII characters as they are and writes NaN
// or infinity as null.
void finish(std::ostream& out, json& doc, int exitStatus) {
  doc["exitStatus"] = exitStatus;
  doc["exitStatusMeaning"] = exit_meaning(exitStatus);
  // Every text is valid UTF-8 already (control characters are escaped by the dump); the
  // replacement is a second guard, not a path taken.
  out << doc.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

}  // namespace

void write_json(std::ostream& out, const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                const std::vector<inspect::PictureOutcome>& pictures, int exitStatus,
                const std::vector<inspect::ExportOutcome>& exports, const forecast::Forecast* forecast,
                const forecast::Ensemble* ensemble) {
  json doc = document_start(snap.name);
  doc["readable"] = true;
  doc["particles"] = d.particles;
  // One particle is the central body and not a charge. The test for an empty snapshot keeps the
  // unsigned subtraction from wrapping to a huge count.
  doc["charges"] = d.particles > 0 ? d.particles - 1 : 0;
  doc["circleCount"] = d.circles.size();
  doc["finiteValues"] = d.finiteValues;
  const snapshot::Header& h = snap.header;
  const snapshot::Trailer& t = snap.trailer;
  // With values that are not finite, sums, frame and forces mean nothing, so these blocks are left
  // out altogether. Readers should check "finiteValues" before looking for "totals" or "units".
  if (d.finiteValues) {
    doc["totals"] = {{"mass", d.totalMass},
                     {"largestMass", d.largestMass},
                     {"headerLargestMass", h.mMax},
                     {"momentum", vec(d.momentum)},
                     {"headerMomentum", vec(h.P)},
                     {"angularMomentum", vec(d.angularMomentum)},
                     {"headerAngularMomentum", vec(h.L)},
                     {"netCharge", d.netCharge},
                     {"kineticEnergy", d.kinetic},
                     {"coulombEnergy", d.energyKnown ? json(d.potential) : json(nullptr)},
                     {"totalEnergy", d.energyKnown ? json(d.kinetic + d.potential) : json(nullptr)},
                     {"virialRatio", d.energyKnown && d.potential != 0.0 ? json(d.virial)
                                                                          : json(nullptr)}};
    doc["frame"] = {{"centre", vec(d.frame.centre)},
                    {"drift", vec(d.frame.drift)},
                    {"body", vec(d.frame.body)},
                    {"bodyVelocity", vec(d.frame.bodyVelocity)},
                    {"axis", vec(d.frame.axis)},
                    {"axisSource", axis_source(d.frame.source)},
                    {"tiltDegrees", d.tiltDegrees}};
    const snapshot::CentralReport& c = d.central;
    doc["centralBody"] = {{"pull", vec(c.pull)},
                          {"recoil", vec(c.recoil)},
                          {"netForce", snapshot::length(c.pull)},
                          {"scale", c.scale},
                          {"residual", c.residual},
                          {"limit", c.limit},
                          {"distance", c.distance},
                          {"speed", c.speed},
                          {"balanced", c.balanced}};
    doc["energies"] = energies_json(d, d.units);
    doc["units"] = units_json(t, d.units);
    doc["forces"] = {{"everyCharge", d.everyCharge},
                     {"chargesPerCircle", d.everyCharge ? json(nullptr) : json(d.perCircle)},
                     {"circlesSummed", d.circlesSummed},
                     {"pairTerms", d.pairTerms},
                     {"description", inspect::balance_method(d)}};
  }
  doc["residualLimit"] = snapshot::kResidualLimit;
  doc["positionShift"] = snapshot::kPositionShift;
  json rows = json::array();
  // The indices returned count from 0, hence i + 1 for the row's number. Of 1200 circles at most
  // 1000 are listed, and "circlesLeftOut" then says 200, so a reader can tell that the list is
  // cut.
  std::vector<std::size_t> listed = snapshot::worst_circles(d, kJsonCircles);
  for (std::size_t i : listed) rows.push_back(circle_row(i + 1, d.circles[i], d.units));
  doc["circles"] = std::move(rows);
  doc["circlesLeftOut"] = d.circles.size() - listed.size();
  // Circle numbers start at 1, so a worstCircle of 0 means that there is none, and the three
  // fields that depend on it become null together. The culprit has a zero test of its own.
  doc["largestResidual"] = d.worstCircle == 0 ? json(nullptr) : json(d.largestResidual);
  doc["worstLimit"] = d.worstCircle == 0 ? json(nullptr) : json(d.worstLimit);
  doc["worstCircle"] = d.worstCircle == 0 ? json(nullptr) : json(d.worstCircle);
  doc["culprit"] = d.culprit == 0 ? json(nullptr) : json(d.culprit);
  doc["onAxis"] = d.onAxis;
  json notes = json::array();
  for (const snapshot::StrayValue& s : snap.strays) {
    notes.push_back({{"line", s.line}, {"where", s.where}, {"value", s.value}, {"usual", s.expected}});
  }
  doc["notes"] = std::move(notes);
  doc["warnings"] = d.warnings;
  doc["balanceNotes"] = d.balanceNotes;
  doc["problems"] = d.problems;
  doc["consistent"] = d.consistent();
  doc["balanced"] = d.balanced();
  doc["verdict"] = inspect::verdict(d);
  doc["verdictNote"] = inspect::kStartNote;
  // The ensemble is passed on inside the forecast, so without a forecast it leaves no trace in the
  // document.
  if (forecast) doc["forecast"] = forecast_json(*forecast, ensemble);
  if (!pictures.empty()) {
    json list = json::array();
    for (const inspect::PictureOutcome& picture : pictures) {
      json p = {{"file", snapshot::json_text(picture.file)}, {"written", picture.written}};
      // The "error" key exists only for a picture that was not written, so test "written" first.
      // The exports below keep the same rule.
      if (!picture.written) p["error"] = snapshot::json_text(picture.error);
      list.push_back(std::move(p));
    }
    doc["pictures"] = std::move(list);
  }
  if (!exports.empty()) {
    json list = json::array();
    for (const inspect::ExportOutcome& e : exports) {
      // One export can produce several files, so their names form an array, each made valid UTF-8
      // on its own.
      json files = json::array();
      for (const std::string& f : e.files) files.push_back(snapshot::valid_utf8(f));
      json x = {{"format", e.format}, {"files", std::move(files)}, {"written", e.written}};
      if (!e.written) x["error"] = snapshot::valid_utf8(e.error);
      list.push_back(std::move(x));
    }
    doc["exports"] = std::move(list);
  }
  finish(out, doc, exitStatus);
}

// There are no diagnostics to report here, so the document holds just the place and message of the
// error. The verdict is a fixed word, and the exit status is set here instead of being passed in.
void write_json_error(std::ostream& out, const std::string& name, const snapshot::ReadError& error) {
  json doc = document_start(name);
  doc["readable"] = false;
  doc["error"] = {{"line", error.line}, {"message", snapshot::json_text(error.what)}};
  doc["verdict"] = "unreadable";
  finish(out, doc, kUnreadable);
}

}  // namespace ringinspect
