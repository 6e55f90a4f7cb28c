// The JSON report of `ringmodel design`, the one file of the designer that compiles the JSON
// library's header.
#include <nlohmann/json.hpp>

#include "ringinspect/forecast/words.hpp"
#include "ringmodel/design/design_run.hpp"

namespace ringmodel {

using nlohmann::json;

namespace {

// A time of the forecast in orbits of circle 1, null where none was reached.
json orbits_json(double t) { return t < 0.0 ? json(nullptr) : json(t); }

// c.R, c.forecast.circles and, where there are any, c.phases are read by the index of c.circles,
// so they must be at least as long. The tight design carries no list of phases, so each of its
// circles gets a null phase.
json candidate_json(const design::Candidate& c) {
  json circles = json::array();
  for (std::size_t i = 0; i < c.circles.size(); ++i) {
    const design::CircleDepartures& f = c.circles[i];
    // Circles are numbered from 1 here, index 0 being circle 1, to agree with departing, breaking
    // and limiting, which count from 1 and keep 0 for none.
    circles.push_back({{"circle", i + 1},
                       {"R", c.R[i]},
                       {"phase", c.phases.empty() ? json(nullptr) : json(c.phases[i])},
                       {"departs", orbits_json(f.departs)},
                       {"breaksUp", orbits_json(f.breaksUp)},
                       {"departure", f.departure},
                       {"motion", ringinspect::kind_text(c.forecast.circles[i].motion.kind)}});
  }
  // A circle number of 0 turns into null just as a negative time does, so a reader need not know
  // either convention.
  return {{"what", c.what},
          {"verdict", ringinspect::verdict_text(c.forecast)},
          {"span", c.span()},
          {"departs", orbits_json(c.departs)},
          {"departing", c.departing == 0 ? json(nullptr) : json(c.departing)},
          {"breaksUp", orbits_json(c.breaksUp)},
          {"breaking", c.breaking == 0 ? json(nullptr) : json(c.breaking)},
          {"reached", c.reached},
          {"circles", circles}};
}

}  // namespace

std::string design_json(const design::PersistenceRequest& request, const design::PersistenceDesign& d,
                        const std::vector<std::string>& files) {
  // Charges and nucleus are taken from the request, since the design settles only radii and start
  // phases.
  const model::RingModel& m = request.model;
  json counts = json::array();
  for (const model::RingCircle& c : m.circles) counts.push_back(c.charges);
  // The library keeps an object's keys sorted by name, so the order of these assignments is not
  // the order of the output.
  json out;
  out["files"] = files;
  out["charges"] = counts;
  out["nucleusCharge"] = m.nucleus.charge;
  out["margin"] = request.margin;
  out["swing"] = d.swing;
  out["horizon"] = d.horizon;
  // The same three words go into the options of the parameter file in ringinit_files; a pattern of
  // 0 gives "alternate".
  out["phases"] = !d.pattern ? "file" : *d.pattern == 1 ? "zero" : "alternate";
  json circles = json::array();
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    const design::DesignedRing& c = d.circles[i];
    // The first circle has no neighbour inside it; its stored ratio of 0 is no measurement and is
    // given as null.
    json circle = {{"circle", i + 1},
                   {"R", c.R},
                   {"ratio", i == 0 ? json(nullptr) : json(c.ratio)},
                   {"phase", c.phase},
                   {"margin", c.margin},
                   {"swing", c.swing},
                   {"inside", c.inside},
                   {"efoldsPerOrbit", c.efolds},
                   {"ceiling", orbits_json(c.ceiling)}};
    // d.design is filled only when the forecasts ran. Without them these four keys are absent
    // rather than null, and the forecast's circles must not be indexed.
    if (d.confirmed) {
      circle["motion"] = ringinspect::kind_text(d.design.forecast.circles[i].motion.kind);
      circle["departs"] = orbits_json(c.departures.departs);
      circle["breaksUp"] = orbits_json(c.departures.breaksUp);
      circle["departure"] = c.departures.departure;
    }
    circles.push_back(circle);
  }
  out["circles"] = circles;
  out["limiting"] = d.limiting == 0 ? json(nullptr) : json(d.limiting);
  // own_ceiling answers -1 for a ring with no growing mode, which becomes null here.
  out["lift"] = {{"ownOrbits", orbits_json(d.lift.own)},
                 {"doubledCharge", orbits_json(d.lift.doubledCharge)},
                 {"halfCharges", orbits_json(d.lift.halfCharges)}};
  out["forecast"] = d.confirmed ? json{{"design", candidate_json(d.design)},
                                       {"tight", candidate_json(d.tight)},
                                       {"seconds", d.seconds},
                                       {"candidates",
                                        [&] {
                                          // The lambda is called on the spot to build the array
                                          // inside the initializer. The tight design is the last
                                          // candidate, so it and the design kept each appear twice
                                          // in the report.
                                          json all = json::array();
                                          for (const design::Candidate& c : d.candidates) all.push_back(candidate_json(c));
                                          return all;
                                        }()}}
                                : json(nullptr);
  return out.dump(2);
}

}  // namespace ringmodel
