/*
 * Builds the forecast's JSON object in two stages: the status, verdict and cost estimate are
 * written for every forecast, the results only for one that ran. Circle records become rows
 * through circle(), and a run with a single circle also gets its linear modes through modes().
 * Keys keep the order in which they are inserted, so the order of the assignments is the order in
 * the document.
 */
#include "ringinspect/forecast/json.hpp"

#include <cmath>

namespace inspect {

namespace {

using json = nlohmann::ordered_json;

json number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }
// A negative time means there is none; 0 is a time like any other and stays a number.
json time_or_null(double t) { return t >= 0.0 ? json(t) : json(nullptr); }
// Circle and wave numbers passed here count from 1, which leaves 0 to mean none.
json circle_or_null(std::size_t j) { return j > 0 ? json(j) : json(nullptr); }

json circle(std::size_t number_from_1, const forecast::CircleForecast& c) {
  const forecast::CircleRecord& r = c.record;
  json departs = json::array();
  for (std::size_t l = 0; l < forecast::kLevels.size(); ++l) {
    // These orbits are the circle's own, unlike the verdict's orbitsOfCircle1: a level first
    // reached at 30 tU on a circle of period 12 tU gives 2.5.
    departs.push_back({{"level", forecast::kLevels[l]},
                       {"time", time_or_null(r.first[l])},
                       {"orbits", r.first[l] >= 0.0 ? number(r.first[l] / c.period) : json(nullptr)}});
  }
  // The excursions are signed fractions of the radius: radius 2 with low -0.01 gives a lowest
  // radius of 1.98.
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
          {"departs", std::move(departs)}};
}

json modes(const forecast::Forecast& f) {
  if (!f.modes.modes) return {{"why", f.modes.why}};
  const forecast::RingModes& m = *f.modes.modes;
  const double unit = m.rateUnit;
  json waves = json::array();
  for (const forecast::Wave& w : m.waves) {
    // The measured rates may be fewer than the waves, and a negative one means nothing was
    // measured; both end as null. The length test has to come first, as it guards the index.
    const bool measured = w.k < f.waves.growth.size() && f.waves.growth[w.k] >= 0.0;
    waves.push_back({{"k", w.k},
                     {"growth", w.growth},
                     {"growthInUnits", w.growth / unit},
                     {"outOfPlaneOmega2", w.outOfPlane},
                     {"outOfPlaneOmega2InUnits", w.outOfPlane / (unit * unit)},
                     {"measuredGrowth", measured ? json(f.waves.growth[w.k]) : json(nullptr)}});
  }
  const forecast::Wave& softest = m.waves[m.softest];
  // 0 means no leading wave was measured, and the last three fields are then null. Otherwise it
  // indexes both lists, so the ratio is right only while m.waves keeps wave k at position k.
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

}  // namespace

json forecast_json(const forecast::Forecast& f) {
  json doc;
  doc["ran"] = f.ran;
  doc["refused"] = f.refused;
  doc["why"] = f.ran ? json(nullptr) : json(f.why);
  doc["verdict"] = f.verdict();
  doc["estimate"] = {{"steps", f.cost.steps}, {"pairTerms", f.cost.pairTerms}, {"seconds", number(f.cost.seconds)}};
  // Past this point the run's results are read, so a forecast that did not run ends here with its
  // reason and estimate.
  if (!f.ran) return doc;
  // Counted from 1, with 0 for no departure at the verdict's level; hence the j - 1 when the
  // circle's record is looked up, which must stay behind the j == 0 test.
  const std::size_t j = f.firstToDepart[forecast::kVerdictLevel];
  doc["holds"] = j == 0;
  doc["departs"] = j == 0 ? json(nullptr)
                          : json({{"circle", j},
                                  {"level", forecast::kLevels[forecast::kVerdictLevel]},
                                  {"time", f.circles[j - 1].record.first[forecast::kVerdictLevel]},
                                  {"orbitsOfCircle1", f.orbits_of_circle1(f.circles[j - 1].record.first[forecast::kVerdictLevel])}});
  doc["until"] = f.until;
  doc["reached"] = f.reached;
  doc["orbitsOfCircle1"] = f.orbits_of_circle1(f.reached);
  doc["circle1Period"] = f.circle1Period;
  doc["step"] = f.step;
  doc["steps"] = f.steps;
  doc["every"] = f.every;
  doc["evaluations"] = f.evaluations;
  doc["pairTerms"] = f.pairTerms;
  doc["seconds"] = f.seconds;
  // A run too short for the clock may show 0 seconds; null then replaces the division by zero.
  doc["pairTermsPerSecond"] = f.seconds > 0.0 ? json(static_cast<double>(f.pairTerms) / f.seconds) : json(nullptr);
  doc["threads"] = f.threads;
  doc["lanes"] = forecast::lanes_name(f.lanes);
  doc["energy"] = number(f.energy);
  doc["energyDrift"] = number(f.energyDrift);
  doc["trustedUntil"] = f.trustedUntil;
  doc["trustedEnergyDrift"] = number(f.trustedDrift);
  doc["angularMomentumDrift"] = number(f.angularMomentumDrift);
  json first = json::array();
  for (std::size_t l = 0; l < forecast::kLevels.size(); ++l) {
    first.push_back({{"level", forecast::kLevels[l]}, {"circle", circle_or_null(f.firstToDepart[l])}});
  }
  doc["firstToDepart"] = std::move(first);
  json rows = json::array();
  for (std::size_t c = 0; c < f.circles.size(); ++c) rows.push_back(circle(c + 1, f.circles[c]));
  doc["circles"] = std::move(rows);
  if (f.circles.size() == 1) doc["linearModes"] = modes(f);
  return doc;
}

}  // namespace inspect
