/*
 * Gathers the whole result in one ordered JSON value and writes it in a single dump at the end.
 * Both public functions begin with document_start and end with finish, so a good and an unreadable
 * snapshot share their first and last fields, and "readable" tells them apart. The judging was
 * done before: the code here copies results, picks which circles to list, and turns "none" or "not
 * known" into null. Fields appear in the order of the assignments, so moving a statement moves a
 * field in the output.
 */
#include "inspect/json_report.hpp"

#include <nlohmann/json.hpp>

#include "inspect/physical_report.hpp"
#include "inspect/report.hpp"
#include "inspect/text_form.hpp"
#include "inspect/verdict.hpp"

namespace inspect {

namespace {

// Fields in the order they are written, the program and the snapshot first.
using json = nlohmann::ordered_json;

// Every circle of every snapshot ringinit writes; beyond, the worst this many (a snapshot whose
// charges each stand at a distance of their own has a circle per charge, and a document of a
// million rows would take gigabytes). The CSV table lists every circle.
constexpr std::size_t kJsonCircles = 1000;

json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

const char* axis_source(AxisSource s) {
  switch (s) {
    case AxisSource::chargePlane:
      return "charge plane";
    case AxisSource::angularMomentum:
      return "angular momentum";
    case AxisSource::fileAxis3:
      return "file axis 3";
  }
  // Reached only by a value that is none of the enumerators; the switch has no default, so a
  // compiler can warn when a new one is not handled.
  return "";
}

json document_start(const std::string& name) {
  json doc;
  doc["program"] = "ringinspect";
  doc["version"] = RINGINIT_VERSION;
  doc["snapshot"] = json_text(name);
  return doc;
}

// `number` counts from 1, as worstCircle does; the caller adds the 1 to the index.
json circle_row(std::size_t number, const CircleReport& c, const PhysicalUnits& u) {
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
              {"balanced", c.balanced()}};
  // Works on the row itself, so whatever it adds comes after "balanced".
  add_circle_physics(row, c, u);
  return row;
}

// Adds the two closing fields to the caller's document, so it must be the last step: anything set
// on `doc` afterwards would not be written.
void finish(std::ostream& out, json& doc, int exitStatus) {
  doc["exitStatus"] = exitStatus;
  doc["exitStatusMeaning"] = exit_meaning(exitStatus);
  // Every text is valid UTF-8 already (control characters are escaped by the dump); the
  // replacement is a second guard, not a path taken.
  out << doc.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

}  // namespace

// `exitStatus` must be the final one, with failed pictures and exports already counted, since the
// document states it as the program's own. A null `forecast` leaves that field out.
void write_json(std::ostream& out, const Snapshot& snap, const Diagnostics& d,
                const std::vector<PictureOutcome>& pictures, int exitStatus,
                const std::vector<ExportOutcome>& exports, const nlohmann::ordered_json* forecast) {
  json doc = document_start(snap.name);
  doc["readable"] = true;
  doc["particles"] = d.particles;
  // One particle is the central body: 101 particles give 100 charges. The test keeps an empty
  // snapshot at 0 instead of taking 1 from nothing.
  doc["charges"] = d.particles > 0 ? d.particles - 1 : 0;
  doc["circleCount"] = d.circles.size();
  doc["finiteValues"] = d.finiteValues;
  const Header& h = snap.header;
  const Trailer& t = snap.trailer;
  // With values that are not finite, all the blocks from "totals" to "forces" are absent, not
  // null, so a reader has to look at "finiteValues" before using them.
  if (d.finiteValues) {
    // The header's figures stand beside the computed ones for comparison. Energies that are not
    // known become null, and so does the virial ratio when the potential energy is 0. Both arms of
    // each ?: are wrapped in json because a double and nullptr have no common type.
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
    const CentralReport& c = d.central;
    // "netForce" is the length of "pull": a pull of (3, 4, 0) gives 5.
    doc["centralBody"] = {{"pull", vec(c.pull)},
                          {"recoil", vec(c.recoil)},
                          {"netForce", norm(c.pull)},
                          {"scale", c.scale},
                          {"residual", c.residual},
                          {"limit", c.limit},
                          {"distance", c.distance},
                          {"speed", c.speed},
                          {"balanced", c.balanced}};
    doc["energies"] = energies_json(d, d.units);
    doc["units"] = units_json(t, d.units);
    // When every charge was summed there is no number per circle to give, hence the null.
    doc["forces"] = {{"everyCharge", d.everyCharge},
                     {"chargesPerCircle", d.everyCharge ? json(nullptr) : json(d.perCircle)},
                     {"circlesSummed", d.circlesSummed},
                     {"pairTerms", d.pairTerms},
                     {"description", balance_method(d)}};
  }
  doc["residualLimit"] = kResidualLimit;
  doc["positionShift"] = kPositionShift;
  // An explicit array, so that a snapshot without circles gives [] and not null, which a default
  // json value would be.
  json rows = json::array();
  std::vector<std::size_t> listed = worst_circles(d, kJsonCircles);
  // The list holds indices into d.circles; index 0 is written as circle 1.
  for (std::size_t i : listed) rows.push_back(circle_row(i + 1, d.circles[i], d.units));
  doc["circles"] = std::move(rows);
  // With 1500 circles and 1000 of them listed this gives 500; it is 0 when the table is complete.
  doc["circlesLeftOut"] = d.circles.size() - listed.size();
  // Circles are numbered from 1, so worstCircle 0 means that there is no worst one, and the
  // residual and limit that belong to it become null too. The culprit has a 0 of its own with the
  // same meaning.
  doc["largestResidual"] = d.worstCircle == 0 ? json(nullptr) : json(d.largestResidual);
  doc["worstLimit"] = d.worstCircle == 0 ? json(nullptr) : json(d.worstLimit);
  doc["worstCircle"] = d.worstCircle == 0 ? json(nullptr) : json(d.worstCircle);
  doc["culprit"] = d.culprit == 0 ? json(nullptr) : json(d.culprit);
  doc["onAxis"] = d.onAxis;
  json notes = json::array();
  for (const StrayValue& s : snap.strays) {
    notes.push_back({{"line", s.line}, {"where", s.where}, {"value", s.value}, {"usual", s.expected}});
  }
  doc["notes"] = std::move(notes);
  doc["warnings"] = d.warnings;
  doc["problems"] = d.problems;
  doc["consistent"] = d.consistent();
  doc["balanced"] = d.balanced();
  doc["verdict"] = verdict(d);
  doc["verdictNote"] = kStartNote;
  if (forecast) doc["forecast"] = *forecast;
  // The field is absent when no picture was asked for, and "error" is present only beside
  // "written": false.
  if (!pictures.empty()) {
    json list = json::array();
    for (const PictureOutcome& picture : pictures) {
      json p = {{"file", json_text(picture.file)}, {"written", picture.written}};
      if (!picture.written) p["error"] = json_text(picture.error);
      list.push_back(std::move(p));
    }
    doc["pictures"] = std::move(list);
  }
  // Same pattern as the pictures, except that one export can name several files.
  if (!exports.empty()) {
    json list = json::array();
    for (const ExportOutcome& e : exports) {
      json files = json::array();
      for (const std::string& f : e.files) files.push_back(valid_utf8(f));
      json x = {{"format", e.format}, {"files", std::move(files)}, {"written", e.written}};
      if (!e.written) x["error"] = valid_utf8(e.error);
      list.push_back(std::move(x));
    }
    doc["exports"] = std::move(list);
  }
  finish(out, doc, exitStatus);
}

// Used in place of write_json when there is no snapshot to report on. The line is written even
// when it is 0, which the message on standard error leaves out.
void write_json_error(std::ostream& out, const std::string& name, const ReadError& error) {
  json doc = document_start(name);
  doc["readable"] = false;
  doc["error"] = {{"line", error.line}, {"message", json_text(error.what)}};
  doc["verdict"] = "unreadable";
  finish(out, doc, kUnreadable);
}

}  // namespace inspect
