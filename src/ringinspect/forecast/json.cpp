/*
 * Turns a forecast, and an ensemble if there is one, into an ordered JSON object. The top-level
 * builder fills the document field by field and calls smaller builders for the nested objects;
 * they read const structs and keep nothing between calls. Marks that the structs use for "no
 * value", such as a negative time or circle number 0, become null, so a reader of the JSON need
 * not know them. Indices that count from 0 in memory are written from 1. Many times appear twice,
 * as they are and divided by an orbital period.
 */
#include "ringinspect/forecast/json.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "ringinspect/forecast/words.hpp"

namespace ringinspect {

namespace {

// Fields in the order they are written.
using json = nlohmann::ordered_json;

// JSON has no form for infinity or NaN, so both are written as null.
json number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }
// A negative time means that the event did not happen; NaN fails the comparison too and gives
// null.
json time_or_null(double t) { return t >= 0.0 ? json(t) : json(nullptr); }
// Circle and wave numbers passed here use 0 for "none", so 0 becomes null and is not taken for a
// first index.
json circle_or_null(std::size_t j) { return j > 0 ? json(j) : json(nullptr); }

// The kind's name as the JSON document gives it.
const char* kind_key(forecast::Kind k) {
  switch (k) {
    case forecast::Kind::bounded: return "bounded";
    case forecast::Kind::growing: return "growing";
    case forecast::Kind::brokenUp: return "brokenUp";
  }
  // Reached only by a value outside the three enumerators; the switch has no default, so a
  // compiler can warn when a kind is added and not named here.
  return "";
}

// Describes how a circle moves. The growth fields stand or fall together: unless the growth rate
// is above zero they are all null, and a reader need test just one of them.
json motion(const forecast::CircleForecast& c, double period1) {
  const forecast::CircleMotion& m = c.motion;
  const bool grows = m.growth > 0.0;
  // log(10) / growth is the time in which a departure grows tenfold. With a growth of 0.1 and a
  // circle 1 period of 10 that is 23.03 time units, or 2.303 orbits, for each factor of ten in the
  // seed. swingPeriod is null unless it is above zero.
  return {{"kind", kind_key(m.kind)},
          {"swing", number(m.swing)},
          {"swingPeriod", m.swingPeriod > 0.0 ? json(m.swingPeriod) : json(nullptr)},
          {"growth", grows ? json(m.growth) : json(nullptr)},
          {"growthEfoldsPerOrbit", grows ? json(m.growth * c.period) : json(nullptr)},
          {"growthFrom", grows ? json(m.growthFrom) : json(nullptr)},
          {"growthTo", grows ? json(m.growthTo) : json(nullptr)},
          {"growthSpan", grows ? json(m.growthSpan) : json(nullptr)},
          {"growthSeed", grows ? json(m.growthSeed) : json(nullptr)},
          {"seeded", m.seeded()},
          {"orbitsOfCircle1PerDecadeOfSeed", m.seeded() ? json(std::log(10.0) / m.growth / period1) : json(nullptr)},
          {"brokenUpAt", time_or_null(m.brokenUpAt)},
          {"brokenUpOrbitsOfCircle1", m.brokenUpAt >= 0.0 ? json(m.brokenUpAt / period1) : json(nullptr)}};
}

json linear(const forecast::CircleForecast& c, double period1) {
  const forecast::Ceiling& l = c.ceiling;
  // Without ring modes the object has two fields, the central charge and the reason, so readers
  // must expect the growth fields to be absent here, not null.
  if (!l.modes.modes) return {{"centralCharge", l.centralCharge}, {"why", l.modes.why}};
  const forecast::RingModes& m = *l.modes.modes;
  // A negative ceiling time gives null in both of its forms, as a time and in orbits of circle 1.
  return {{"centralCharge", l.centralCharge},
          {"growth", m.growth()},
          {"growthK", m.waves[m.fastest].k},
          {"efoldsPerOrbit", m.efolds_per_orbit()},
          {"stableOutOfPlane", m.stable_out_of_plane()},
          {"ceiling", time_or_null(l.time)},
          {"ceilingOrbitsOfCircle1", l.time >= 0.0 ? json(l.time / period1) : json(nullptr)}};
}

// A negative `closest` means that no closest distance was recorded; its time and particle are then
// null as well, since their stored values would mean nothing. `ionised` is a count here, while the
// system's "becomes" object lists the charges themselves.
json circle_fate(const forecast::CircleFate& c) {
  return {{"closest", c.closest >= 0.0 ? json(c.closest) : json(nullptr)},
          {"closestAt", c.closest >= 0.0 ? json(c.closestAt) : json(nullptr)},
          {"closestParticle", c.closest >= 0.0 ? json(c.closestParticle + 1) : json(nullptr)},
          {"closePasses", c.closePasses},
          {"ionised", c.ionised.size()}};
}

// The number must be at least 1: it is written as it stands and, less one, picks the matching
// entry of f.fate.circles, which therefore has to be in the same order as f.circles.
json circle(std::size_t number_from_1, const forecast::CircleForecast& c, const forecast::Forecast& f) {
  const forecast::CircleRecord& r = c.record;
  json departs = json::array();
  // Each level gets an entry even where the circle did not reach it, with null for time and
  // orbits, so the array has the same length for every circle. These orbits are the circle's own,
  // not those of circle 1.
  for (std::size_t l = 0; l < forecast::kLevels.size(); ++l) {
    departs.push_back({{"level", forecast::kLevels[l]},
                       {"time", time_or_null(r.first[l])},
                       {"orbits", r.first[l] >= 0.0 ? number(r.first[l] / c.period) : json(nullptr)}});
  }
  // r.low and r.high are signed excursions relative to the radius: a radius of 2 with a low of
  // -0.01 gives radiusLowest 1.98.
  return {{"circle", number_from_1},
          {"charges", c.charges},
          {"radius", c.radius},
          {"period", c.period},
          {"radiusLowest", number(c.radius * (1.0 + r.low))},
          {"radiusHighest", number(c.radius * (1.0 + r.high))},
          {"excursionLowest", number(r.low)},
          {"excursionHighest", number(r.high)},
          {"departure", number(r.departure)},
          {"height", number(r.height)},
          {"phaseSlip", number(r.slip)},
          {"departs", std::move(departs)},
          {"motion", motion(c, f.circle1Period)},
          {"linear", linear(c, f.circle1Period)},
          {"fate", circle_fate(f.fate.circles[number_from_1 - 1])}};
}

json modes(const forecast::Forecast& f) {
  // The result of lone_modes is dereferenced without a test, so this may be called only for a
  // forecast of a single circle, as forecast_object does.
  const forecast::ModesOrWhy& lone = *f.lone_modes();
  if (!lone.modes) return {{"why", no_modes_text(lone)}};
  const forecast::RingModes& m = *lone.modes;
  // Growth is a rate and is divided by the unit once; the out-of-plane value is a squared
  // frequency and is divided by its square. With a unit of 0.5, a growth of 0.1 becomes 0.2 and an
  // omega squared of 0.05 also becomes 0.2.
  const double unit = m.rateUnit;
  json waves = json::array();
  for (const forecast::Wave& w : m.waves) {
    // The measured growths may cover fewer waves than the linear ones, so the bound is tested
    // before the element is read; a negative entry means not measured.
    const bool measured = w.k < f.waves.growth.size() && f.waves.growth[w.k] >= 0.0;
    waves.push_back({{"k", w.k},
                     {"growth", w.growth},
                     {"growthInUnits", w.growth / unit},
                     {"outOfPlaneOmega2", w.outOfPlane},
                     {"outOfPlaneOmega2InUnits", w.outOfPlane / (unit * unit)},
                     {"measuredGrowth", measured ? json(f.waves.growth[w.k]) : json(nullptr)}});
  }
  const forecast::Wave& softest = m.waves[m.softest];
  // 0 means that no leading wave was measured. Any other value indexes both the measured growths
  // and m.waves, so the two must number their waves alike. A measured 0.09 against a linear 0.10
  // gives a measuredOverLinear of 0.9.
  const std::size_t leading = f.waves.leading;
  return {{"omega", m.omega},
          {"period", m.period},
          {"rateUnit", unit},
          {"largestGrowth", m.growth()},
          {"largestGrowthInUnits", m.growth() / unit},
          {"largestGrowthK", m.waves[m.fastest].k},
          {"efoldsPerOrbit", m.efolds_per_orbit()},
          {"rounding", forecast::kRounding},
          {"orbitsFromRoundingTo1e-3", number(m.orbits_to_grow(forecast::kRounding, 1e-3))},
          {"stableOutOfPlane", m.stable_out_of_plane()},
          {"softestOutOfPlaneK", softest.k},
          {"softestOutOfPlaneOmega2", softest.outOfPlane},
          {"waves", std::move(waves)},
          {"measuredLeadingWave", circle_or_null(leading)},
          {"measuredGrowth", leading > 0 ? json(f.waves.growth[leading]) : json(nullptr)},
          {"measuredOverLinear", leading > 0 ? json(f.waves.growth[leading] / m.waves[leading].growth) : json(nullptr)}};
}

// The estimate before the run and the budget: "budgetBy" says what set it ("estimate": twice the
// estimate; "time": what this machine sums in the time the budget may take; "given"; "none").
json estimate(const forecast::Cost& c) {
  // Indexed by the enumerator's value, so the order has to follow forecast::Budget; a new
  // enumerator needs a name here.
  static const char* const kBy[] = {"estimate", "time", "given", "none"};
  return {{"steps", c.steps},
          {"pairTerms", c.pairTerms},
          {"seconds", number(c.seconds)},
          {"budgetPairTerms", c.budgetBy == forecast::Budget::none ? json(nullptr) : json(c.budget)},
          {"budgetSeconds", c.budgetBy == forecast::Budget::none ? json(nullptr) : number(c.budget_seconds())},
          {"budgetBy", kBy[static_cast<std::size_t>(c.budgetBy)]}};
}

// The fields up to "estimate" are present whether or not the forecast ran. One that did not run
// ends there, so a reader should look at "ran" before asking for anything later.
json forecast_object(const forecast::Forecast& f) {
  // Starts as null and becomes an object with the first field assigned; fields keep the order of
  // the assignments below, so moving a line moves the field in the output.
  json doc;
  doc["ran"] = f.ran;
  doc["refused"] = f.refused;
  doc["why"] = f.ran ? json(nullptr) : json(not_run_text(f));
  doc["verdict"] = verdict_text(f);
  doc["estimate"] = estimate(f.cost);
  if (!f.ran) return doc;
  doc["kind"] = kind_key(f.kind);
  doc["kindCircle"] = circle_or_null(f.kindCircle);
  doc["limitingCircle"] = circle_or_null(f.limiting);
  json ionised = json::array();
  for (std::size_t k : f.fate.ionised) ionised.push_back(k + 1);
  doc["becomes"] = {{"ionised", std::move(ionised)},
                    {"closePasses", f.fate.closePasses},
                    {"bound", f.fate.bound},
                    {"closestCircle", circle_or_null(f.fate.closestCircle)}};
  doc["until"] = f.until;
  doc["reached"] = f.reached;
  doc["orbitsOfCircle1"] = f.orbits_of_circle1(f.reached);
  doc["circle1Period"] = f.circle1Period;
  doc["integrator"] = method_name(f.method);
  doc["step"] = f.step;
  doc["smallestStep"] = f.method == forecast::Method::adaptive ? json(f.smallestStep) : json(nullptr);
  doc["steps"] = f.steps;
  doc["every"] = f.every;
  doc["evaluations"] = f.evaluations;
  doc["pairTerms"] = f.pairTerms;
  doc["seconds"] = f.seconds;
  // A run too short for the clock to register has no rate; null avoids the division by zero.
  doc["pairTermsPerSecond"] = f.seconds > 0.0 ? json(static_cast<double>(f.pairTerms) / f.seconds) : json(nullptr);
  doc["threads"] = f.threads;
  doc["lanes"] = snapshot::lanes_name(f.lanes);
  doc["energy"] = number(f.energy);
  doc["energyDrift"] = number(f.energyDrift);
  doc["energyBound"] = f.energyBound;
  doc["angularMomentumDrift"] = number(f.angularMomentumDrift);
  // What was left to sum is given only for a run that the budget stopped, and the drift only for
  // one that the energy check stopped; for other reasons these fields are null.
  const bool budget = f.stop == forecast::Stop::budget;
  doc["stopped"] = f.stop == forecast::Stop::none
                       ? json(nullptr)
                       : json({{"reason", stop_name(f.stop)},
                               {"time", f.stopAt},
                               {"drift", f.stop == forecast::Stop::energy ? json(number(f.stopDrift)) : json(nullptr)},
                               {"restPairTerms", budget ? json(number(f.restPairTerms)) : json(nullptr)},
                               {"restSeconds", budget ? json(number(f.restSeconds)) : json(nullptr)}});
  json first = json::array();
  for (std::size_t l = 0; l < forecast::kLevels.size(); ++l) {
    first.push_back({{"level", forecast::kLevels[l]}, {"circle", circle_or_null(f.firstToDepart[l])}});
  }
  doc["firstToDepart"] = std::move(first);
  json rows = json::array();
  for (std::size_t c = 0; c < f.circles.size(); ++c) rows.push_back(circle(c + 1, f.circles[c], f));
  doc["circles"] = std::move(rows);
  // The modes belong to a circle alone about the central body, so with more circles the field is
  // left out altogether.
  if (f.circles.size() == 1) doc["linearModes"] = modes(f);
  return doc;
}

// A figure that no run has becomes null instead of an object. The scale applies to the three
// values and not to the count of runs.
json spread(const forecast::Spread& s, double scale = 1.0) {
  if (s.count == 0) return nullptr;
  return {{"runs", s.count}, {"low", s.low * scale}, {"middle", s.middle * scale}, {"high", s.high * scale}};
}

// Fixes what the three slots mean; the order must stay that of the counts in the ensemble.
json kinds(const std::array<std::size_t, 3>& k) {
  return {{"bounded", k[0]}, {"growing", k[1]}, {"brokenUp", k[2]}};
}

json ensemble_json(const forecast::Ensemble& e) {
  const double period1 = e.forecast.circle1Period;
  json doc;
  doc["verdict"] = ensemble_verdict_text(e);
  doc["copies"] = e.options.copies;
  doc["perturb"] = e.options.perturb;
  doc["seed"] = e.options.seed;
  doc["runs"] = e.runs;
  doc["toTheEnd"] = e.whole;
  doc["stoppedAt"] = spread(e.stoppedAt);
  doc["threads"] = e.threads;
  doc["sideBySide"] = e.sideBySide;
  doc["estimate"] = estimate(e.cost);
  doc["seconds"] = e.seconds;
  doc["kinds"] = kinds(e.kinds);
  doc["kindRobust"] = e.kind_robust();
  json first = json::array();
  // Slot 0 holds the runs in which no circle broke up, and comes out with a null circle:
  // {"circle": null, "runs": 5}. Slots with no runs are left out.
  for (std::size_t c = 0; c < e.firstBrokenUp.size(); ++c) {
    if (e.firstBrokenUp[c] > 0) first.push_back({{"circle", circle_or_null(c)}, {"runs", e.firstBrokenUp[c]}});
  }
  doc["firstBrokenUp"] = std::move(first);
  doc["firstBrokenUpRobust"] = e.first_robust();
  doc["ionised"] = spread(e.ionised);
  doc["ionisedRobust"] = e.ionised_robust();
  doc["closePasses"] = spread(e.closePasses);
  doc["closePassesRobust"] = e.close_robust();
  json rows = json::array();
  for (std::size_t c = 0; c < e.circles.size(); ++c) {
    const forecast::CircleSpread& s = e.circles[c];
    // With no circles in the base forecast there is nothing to index, so the period falls back to
    // 0 and the scaled growth comes out as 0.
    const double period = e.forecast.circles.empty() ? 0.0 : e.forecast.circles[c].period;
    rows.push_back({{"circle", c + 1},
                    {"kinds", kinds(s.kinds)},
                    {"brokenUpAt", spread(s.brokenUpAt)},
                    {"brokenUpOrbitsOfCircle1", spread(s.brokenUpAt, 1.0 / period1)},
                    {"growth", spread(s.growth)},
                    {"growthEfoldsPerOrbit", spread(s.growth, period)},
                    {"swing", spread(s.swing)},
                    {"closest", spread(s.closest)},
                    {"ionised", spread(s.ionised)}});
  }
  doc["circles"] = std::move(rows);
  json verdicts = json::array();
  // One verdict for each forecast in e.copies, in that order; the verdict of the forecast itself
  // is already in the enclosing document.
  for (const forecast::Forecast& f : e.copies) verdicts.push_back(verdict_text(f));
  doc["copyVerdicts"] = std::move(verdicts);
  return doc;
}

}  // namespace

nlohmann::ordered_json forecast_json(const forecast::Forecast& f, const forecast::Ensemble* e) {
  json doc = forecast_object(f);
  if (e != nullptr) doc["ensemble"] = ensemble_json(*e);
  return doc;
}

}  // namespace ringinspect
