#include "design/persistence_design.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "design/forcing.hpp"
#include "design/gap_search.hpp"
#include "design/ring_ceilings.hpp"
#include "forecast/ring_modes.hpp"
#include "forecast/team.hpp"
#include "radii/radii_check.hpp"
#include "radii/radii_design.hpp"
#include "radii/radii_words.hpp"
#include "snapshot/diagnose.hpp"

namespace design {

namespace {

using Clock = std::chrono::steady_clock;

// Each forecast's progress is counted in this many parts.
constexpr std::uint64_t kProgressUnits = 1000000;

// The departures whose first times are kept: by 1e-3 and by 10 % (a break-up).
constexpr std::size_t kDeparts = 1, kBreaksUp = forecast::kLevels.size() - 1;

// The wider design is kept where it lasts longer than this factor times the narrower one.
constexpr double kClearlyLonger = 1.1;
// The swing targets whose designs the forecast compares: the request's, and this part of it.
constexpr double kWider = 0.25;
// The horizon is taken again from the design's ceilings at most this many times, until it
// changes by no more than this part of itself.
constexpr int kHorizonPasses = 3;
constexpr double kHorizonStays = 0.1;

double orbits_of(const forecast::Forecast& f, double t) { return t < 0.0 ? -1.0 : f.orbits_of_circle1(t); }

void record_fates(forecast::Forecast f, Candidate& c) {
  c.circles.clear();
  for (const forecast::CircleForecast& circle : f.circles) {
    CircleDepartures times;
    times.departs = orbits_of(f, circle.record.first[kDeparts]);
    times.breaksUp = orbits_of(f, circle.record.first[kBreaksUp]);
    times.departure = circle.record.departure;
    c.circles.push_back(times);
  }
  c.departing = f.firstToDepart[kDeparts];
  c.breaking = f.firstToDepart[kBreaksUp];
  c.departs = c.departing == 0 ? -1.0 : c.circles[c.departing - 1].departs;
  c.breaksUp = c.breaking == 0 ? -1.0 : c.circles[c.breaking - 1].breaksUp;
  c.reached = f.orbits_of_circle1(f.reached);
  // The departure envelopes are the picture's; the rest stays for the words of the forecast.
  for (forecast::CircleForecast& circle : f.circles) circle.record.envelope.clear();
  c.forecast = std::move(f);
}

// The horizon a little beyond the shortest ceiling, in tenths of an orbit of circle 1: the
// forecast of that length, asked for as written, is the one the design took.
double horizon_of(double shortest) { return std::ceil(kHorizon * shortest * 10.0) / 10.0; }

// A time of the forecast; one it did not reach counted as the time it reached (the horizon, or
// where it stopped).
double within(double t, const Candidate& c) { return t < 0.0 ? c.reached : t; }

// The forecasts of the designs for the swing targets and of the tight one, side by side on the
// cores: each design's candidate, with what its forecast found, into `design.candidates` in that
// order, and their wall time; or why they did not run to the end.
std::optional<NoDesign> forecast_side_by_side(const std::vector<Written>& designs, const Written& tightDesign,
                                              const std::vector<double>& targets, const PersistenceRequest& request,
                                              const PersistenceCallbacks& callbacks, PersistenceDesign& design) {
  struct Planned {
    Candidate candidate;
    snapshot::Snapshot snap;
    snapshot::Diagnostics check;
  };
  std::vector<Planned> planned;
  for (std::size_t k = 0; k <= designs.size(); ++k) {
    const Written& w = k < designs.size() ? designs[k] : tightDesign;
    Planned p;
    char what[48];
    std::snprintf(what, sizeof what, "swing %g", k < targets.size() ? targets[k] : 0.0);
    p.candidate.what = k < designs.size() ? what : "tight";
    p.candidate.R = w.R;
    p.candidate.phases = w.phases;
    auto snap = snapshot_of(w.model);
    if (const auto* why = std::get_if<std::string>(&snap)) {
      return NoDesign{NoDesign::Reason::notRun, "the " + p.candidate.what + " design: " + *why};
    }
    p.snap = std::move(std::get<snapshot::Snapshot>(snap));
    p.check = snapshot::diagnose(p.snap);
    planned.push_back(std::move(p));
  }
  const unsigned cores = request.threads != 0 ? request.threads : forecast::usable_cores();
  const auto runs = static_cast<unsigned>(planned.size());
  // The runs side by side, each on its share of the cores and with its own budget.
  forecast::Options options;
  options.orbits = design.horizon;
  options.threads = std::max(1u, cores / runs);
  options.budgetSeconds = request.budgetSeconds;
  options.unlimited = request.unlimited;

  std::vector<forecast::Forecast> results(planned.size());
  std::vector<std::uint64_t> done(planned.size(), 0);
  std::mutex telling;
  std::atomic<bool> stop{false};
  const auto started = Clock::now();
  const auto one = [&](std::size_t k) {
    forecast::Callbacks cb;
    cb.progress = [&, k](std::uint64_t now, std::uint64_t whole) {
      const std::lock_guard<std::mutex> lock(telling);
      done[k] = whole > 0 ? now * kProgressUnits / whole : 0;
      std::uint64_t all = 0;
      for (const std::uint64_t d : done) all += d;
      if (callbacks.progress) {
        callbacks.progress({PersistenceProgress::Stage::forecasting, all, kProgressUnits * planned.size()});
      }
      if (callbacks.stop && callbacks.stop()) stop = true;
    };
    cb.stop = [&stop] { return stop.load(); };
    results[k] = forecast::run_forecast(planned[k].snap, planned[k].check, options, cb);
  };
  std::vector<std::thread> threads;
  for (std::size_t k = 1; k < planned.size(); ++k) threads.emplace_back(one, k);
  one(0);
  for (std::thread& t : threads) t.join();
  design.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (stop) return NoDesign{NoDesign::Reason::stopped, ""};
  for (std::size_t k = 0; k < planned.size(); ++k) {
    if (!results[k].ran) {
      return NoDesign{NoDesign::Reason::notRun,
                      "the forecast of the " + planned[k].candidate.what + " design did not run"};
    }
    record_fates(results[k], planned[k].candidate);
    design.candidates.push_back(planned[k].candidate);
  }
  return std::nullopt;
}

}  // namespace

PersistenceOutcome design_for_persistence(const PersistenceRequest& request, const PersistenceCallbacks& callbacks) {
  const model::RingModel& m = request.model;
  if (const std::string refusal = radii::ring_radii_refusal(m); !refusal.empty()) {
    return NoDesign{NoDesign::Reason::refused, refusal};
  }
  if (callbacks.progress) callbacks.progress({PersistenceProgress::Stage::tight, 0, 0});
  // The tight design, its circles starting as ringmodel radii's default leaves them.
  radii::RingRadiiRequest tightRequest;
  tightRequest.model = m;
  tightRequest.model.par.iPhs = 0;
  for (model::RingCircle& c : tightRequest.model.circles) c.start.reset();
  tightRequest.margin = request.margin;
  const radii::RadiiOutcome tight = radii::design_ring_radii(tightRequest);
  if (const auto* no = std::get_if<radii::NoRadii>(&tight)) {
    std::string message = radii::no_radii_message(tightRequest, *no, request.spelled);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return NoDesign{NoDesign::Reason::unbound, message};
  }
  Written tightDesign;
  for (const radii::DesignedCircle& c : std::get<radii::RadiiDesign>(tight).circles) tightDesign.R.push_back(c.R);
  tightDesign.model = tightRequest.model;
  for (std::size_t i = 0; i < tightDesign.R.size(); ++i) tightDesign.model.circles[i].R = tightDesign.R[i];

  PersistenceDesign design;
  const double shortest = ceilings_of(tightDesign.model).shortest();
  design.horizon = request.orbits > 0.0 ? request.orbits
                   : shortest > 0.0     ? horizon_of(shortest)
                                        : kHorizonWithoutCeiling;

  // The designs for the swing target and a wider one, as the files give them back. Wider gaps
  // lengthen the outer circles' ceilings: the horizon is taken again from the design's own, and
  // the designs made again for it, until it stays.
  const std::vector<double> targets = {request.swing, request.swing * kWider};
  const Tell tell = [&callbacks](std::uint64_t searched) {
    if (callbacks.progress) callbacks.progress({PersistenceProgress::Stage::searching, searched, 0});
    return callbacks.stop && callbacks.stop();
  };
  std::vector<Written> designs;
  for (int pass = 0; pass < kHorizonPasses; ++pass) {
    std::optional<std::vector<Written>> searched = designs_for(m, tightDesign.R, design.horizon, targets, tell);
    if (!searched) return NoDesign{NoDesign::Reason::stopped, ""};
    designs = std::move(*searched);
    if (request.orbits > 0.0) break;
    const double own = ceilings_of(designs[0].model).shortest();
    const double horizon = own > 0.0 ? horizon_of(own) : kHorizonWithoutCeiling;
    if (std::fabs(horizon - design.horizon) <= kHorizonStays * design.horizon) break;
    design.horizon = horizon;
  }

  // The forecasts: the designs and the tight one, side by side.
  std::size_t kept = 0;
  if (request.confirm) {
    if (const std::optional<NoDesign> no =
            forecast_side_by_side(designs, tightDesign, targets, request, callbacks, design)) {
      return *no;
    }
    design.confirmed = true;
    design.tight = design.candidates.back();
    // The design kept: the first, unless the wider lasts clearly longer.
    const Candidate& narrow = design.candidates[0];
    const Candidate& wide = design.candidates[1];
    if (within(wide.breaksUp, wide) > kClearlyLonger * within(narrow.breaksUp, narrow) ||
        within(wide.departs, wide) > kClearlyLonger * within(narrow.departs, narrow)) {
      kept = 1;
    }
    design.design = design.candidates[kept];
  }
  design.swing = targets[kept];
  const Written& w = designs[kept];
  design.pattern = w.pattern;

  // Every circle's figures, at the start phases the files give; the ceilings the forecast's.
  const std::optional<model::ModelState> averaged = balanced(w.model, w.R, nullptr, true);
  auto snap = snapshot_of(w.model);
  if (!averaged || std::holds_alternative<std::string>(snap)) {
    return NoDesign{NoDesign::Reason::notRun, "the design does not bind"};
  }
  const snapshot::Snapshot& state = std::get<snapshot::Snapshot>(snap);
  const snapshot::Diagnostics d = snapshot::diagnose(state);
  const std::vector<double> swings =
      Forcing(*averaged).swings(w.phases, design.horizon * averaged->twoPi / averaged->om(1));
  const radii::RadiiBalance balance = radii::RadiiCheck(w.model, false).weigh(w.R);
  const Ceilings c = design.confirmed ? ceilings_in(design.design.forecast) : ceilings_in(state, d);
  design.limiting = c.limiting;
  for (std::size_t i = 0; i < w.R.size(); ++i) {
    DesignedRing ring;
    ring.R = w.R[i];
    ring.ratio = i == 0 ? 0.0 : w.R[i] / w.R[i - 1];
    ring.phase = w.phases[i];
    ring.margin = i < balance.margin.size() ? balance.margin[i] : 0.0;
    ring.swing = swings[i];
    ring.inside = i < c.inside.size() ? c.inside[i] : 0.0;
    ring.efolds = i < c.efolds.size() ? c.efolds[i] : 0.0;
    ring.ceiling = i < c.ceiling.size() ? c.ceiling[i] : -1.0;
    if (design.confirmed) ring.departures = design.design.circles[i];
    design.circles.push_back(ring);
  }
  // What would lift the limiting ceiling: its ring, as the forecast takes it, about twice the
  // charge inside it, and with half its charges.
  if (design.limiting != 0) {
    const forecast::RingOrWhy ring = forecast::ring_of(state, d, design.limiting - 1);
    if (ring.why == forecast::NoModes::none) {
      design.lift.own = own_ceiling(ring.ring);
      forecast::Ring doubled = ring.ring;
      doubled.centralCharge *= 2.0;
      design.lift.doubledCharge = own_ceiling(doubled);
      if (ring.ring.charges >= 4) {
        forecast::Ring half = ring.ring;
        half.charges /= 2;
        design.lift.halfCharges = own_ceiling(half);
      }
    }
  }
  return design;
}

}  // namespace design
