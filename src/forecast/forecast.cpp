#include "forecast/forecast.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "forecast/integrator.hpp"
#include "forecast/team.hpp"
#include "inspect/progress.hpp"

namespace forecast {

namespace {

using Clock = std::chrono::steady_clock;

// Energy and angular momentum are checked about this many times over a run (each check of the
// energy costs a third of a step).
constexpr std::uint64_t kChecks = 200;
// The charges' angles are looked at this many times per shortest period at least.
constexpr double kPhaseLooksPerPeriod = 125.0;
// The cost is estimated from evaluations over at most this many particles.
constexpr std::size_t kCalibrationParticles = 1536;
// More steps than this are not taken, whatever the cap.
constexpr double kMostSteps = 1e13;

// The steps of a run: `intervals` sampling intervals of `perInterval` steps each, then the rest
// of the run in `restSteps` steps.
struct Schedule {
  double until = 0.0, every = 0.0, step = 0.0, shortest = 0.0;
  std::uint64_t intervals = 0, perInterval = 0, restSteps = 0;
  double rest = 0.0;
  std::uint64_t steps() const { return intervals * perInterval + restSteps; }
};

std::string plan(const inspect::Diagnostics& d, const Options& o, Schedule& s) {
  if (!d.finiteValues) return "the snapshot holds values that are not numbers";
  if (d.circles.empty()) return "the snapshot has no circle of charges to follow";
  s.shortest = std::numeric_limits<double>::infinity();
  for (const inspect::CircleReport& c : d.circles) {
    if (c.period > 0.0 && std::isfinite(c.period)) s.shortest = std::min(s.shortest, c.period);
  }
  const double p1 = d.circles[0].period;
  if (!std::isfinite(s.shortest)) return "no circle turns: none has a finite period";
  if (o.until <= 0.0 && !(p1 > 0.0 && std::isfinite(p1))) {
    return "circle 1 does not turn, so its orbits cannot measure the forecast: give its length in tU";
  }
  s.until = o.until > 0.0 ? o.until : o.orbits * p1;
  const double most = s.shortest / o.stepsPerPeriod;
  s.every = o.every > 0.0 ? std::min(o.every, s.until) : s.until / static_cast<double>(std::max<std::size_t>(o.samples, 1));
  if (!(s.until > 0.0 && std::isfinite(s.until) && most > 0.0 && s.every > 0.0)) return "the run has no length";
  double perInterval = std::ceil(s.every / most);
  double intervals = std::floor(s.until / s.every * (1.0 + 1e-12));
  if (perInterval * intervals > kMostSteps || s.until / most > kMostSteps) {
    return "it would take more than " + short_number(kMostSteps) + " steps";
  }
  s.perInterval = static_cast<std::uint64_t>(perInterval);
  s.intervals = static_cast<std::uint64_t>(intervals);
  s.step = s.every / perInterval;
  s.rest = s.until - intervals * s.every;
  if (s.rest <= 1e-9 * s.every) s.rest = 0.0;
  s.restSteps = s.rest > 0.0 ? static_cast<std::uint64_t>(std::ceil(s.rest / most)) : 0;
  return "";
}

// The energy is checked at the start, every `check_every` steps and at the end.
std::uint64_t check_every(std::uint64_t steps) { return std::max<std::uint64_t>(1, (steps + kChecks - 1) / kChecks); }
std::uint64_t checks(std::uint64_t steps) { return 2 + (steps - 1) / check_every(steps); }

std::uint64_t pairs_of(std::size_t n) { return n < 2 ? 0 : static_cast<std::uint64_t>(n) * (n - 1) / 2; }

// Times a few evaluations over the first particles of the snapshot, on the team the run uses.
Cost cost_of(const inspect::Snapshot& snap, const Schedule& s, Team& team, const Options& o) {
  Cost c;
  c.steps = s.steps();
  c.evaluations = 3 * c.steps + checks(c.steps);
  const std::size_t n = snap.particles.size();
  c.pairTerms = c.evaluations * pairs_of(n);
  const std::size_t m = std::min(n, kCalibrationParticles);
  State sample(std::vector<inspect::Particle>(snap.particles.begin(), snap.particles.begin() + m));
  PairForces forces(m, team, o.lanes);
  std::vector<double> fx, fy, fz;
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 3; ++i) {
    auto start = Clock::now();
    forces.evaluate(sample, fx, fy, fz, false);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  double scale = pairs_of(m) > 0 ? static_cast<double>(pairs_of(n)) / static_cast<double>(pairs_of(m)) : 1.0;
  c.seconds = static_cast<double>(c.evaluations) * best * std::max(scale, 1.0);
  return c;
}

std::string duration_text(double seconds) {
  if (seconds < 120.0) return short_number(std::ceil(seconds)) + " s";
  if (seconds < 7200.0) return short_number(std::ceil(seconds / 60.0)) + " minutes";
  if (seconds < 2.0 * 86400.0) return short_number(std::ceil(seconds / 360.0) / 10.0) + " hours";
  return short_number(std::ceil(seconds / 8640.0) / 10.0) + " days";
}

bool finite_state(const std::vector<CircleNow>& circles) {
  for (const CircleNow& c : circles) {
    if (!std::isfinite(c.departure)) return false;
  }
  return true;
}

double relative_change(double now, double start, double scale) {
  return scale > 0.0 ? std::fabs(now - start) / scale : std::fabs(now - start);
}

}  // namespace

std::string short_number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

std::string Forecast::verdict() const {
  static_assert(kLevels[kVerdictLevel] == 1e-3, "the verdict's words name 1e-3");
  if (!ran) return "forecast: not run: " + why;
  const std::size_t j = firstToDepart[kVerdictLevel];
  if (j == 0) {
    return "forecast: holds within 1e-3 for at least " + short_number(orbits_of_circle1(reached)) +
           " orbits of circle 1";
  }
  const double t = circles[j - 1].record.first[kVerdictLevel];
  return "forecast: circle " + std::to_string(j) + " departs by 1e-3 after t = " + short_number(t) + " tU (" +
         short_number(orbits_of_circle1(t)) + " orbits of circle 1)";
}

RingOrWhy ring_of(const inspect::Snapshot& snap, const inspect::Diagnostics& d) {
  RingOrWhy r;
  if (d.circles.size() != 1 || !d.onAxis.empty()) {
    r.why = "the snapshot is not one circle of charges";
    return r;
  }
  const inspect::CircleReport& c = d.circles[0];
  const inspect::Particle& first = snap.particles[c.members[0]];
  for (std::size_t k : c.members) {
    if (snap.particles[k].mass != first.mass || snap.particles[k].charge != first.charge) {
      r.why = "the charges of the circle differ in mass or charge";
      return r;
    }
  }
  r.ring.charges = c.charges;
  r.ring.charge = first.charge;
  r.ring.mass = first.mass;
  r.ring.centralCharge = snap.particles[0].charge;
  r.ring.centralMass = snap.particles[0].mass;
  r.ring.radius = c.radius;
  return r;
}

Cost estimate(const inspect::Snapshot& snap, const inspect::Diagnostics& d, const Options& options) {
  Schedule s;
  if (!plan(d, options, s).empty()) return {};
  Team team(options.threads);
  return cost_of(snap, s, team, options);
}

Forecast run_forecast(const inspect::Snapshot& snap, const inspect::Diagnostics& d, const Options& options,
                      const SampleSink& sink) {
  Forecast f;
  Schedule s;
  f.why = plan(d, options, s);
  if (!f.why.empty()) return f;
  f.until = s.until;
  f.every = s.every;
  f.step = s.step;
  f.circle1Period = d.circles[0].period;
  for (const inspect::CircleReport& c : d.circles) f.circles.push_back({c.charges, c.radius, c.period, {}});

  Team team(options.threads);
  f.threads = team.size();
  f.cost = cost_of(snap, s, team, options);
  if (f.cost.seconds > options.costCap && !options.beyondCap) {
    f.refused = true;
    f.why = "it would take about " + duration_text(f.cost.seconds) + " here (" + std::to_string(f.cost.steps) +
            " steps of " + std::to_string(snap.particles.size()) + " particles, " +
            short_number(static_cast<double>(f.cost.pairTerms)) + " pair terms), more than the " +
            duration_text(options.costCap) + " a forecast may take unless asked for";
    return f;
  }
  if (d.circles.size() == 1) {
    RingOrWhy ring = ring_of(snap, d);
    f.modes = ring.why.empty() ? ring_modes(ring.ring) : ModesOrWhy{std::nullopt, ring.why};
  }

  Integrator run(State(snap.particles), team, options.lanes);
  f.lanes = run.forces().lanes();
  Watch watch(run.state(), d, s.until, options.bins);
  f.energy = run.energy();
  const inspect::Vec3 l0 = run.angular_momentum();
  const double energyScale = std::fabs(f.energy);
  const double spinScale = inspect::norm(l0);
  bool trusted = true;
  auto check = [&](double t) {
    const double drift = relative_change(run.energy(), f.energy, energyScale);
    f.energyDrift = std::max(f.energyDrift, drift);
    f.angularMomentumDrift =
        std::max(f.angularMomentumDrift, inspect::norm(run.angular_momentum() - l0) / (spinScale > 0.0 ? spinScale : 1.0));
    trusted = trusted && drift <= kTrusted;
    if (trusted) {
      f.trustedUntil = t;
      f.trustedDrift = f.energyDrift;
    }
  };

  watch.look(run.state(), 0.0, true);
  if (sink) sink(0.0, watch.now());
  const std::uint64_t total = s.steps();
  const std::uint64_t checkEvery = check_every(total);
  const auto phaseEvery = static_cast<std::uint64_t>(std::max(1.0, std::floor(options.stepsPerPeriod / kPhaseLooksPerPeriod)));
  inspect::Progress progress("forecasting", total, options.progress && inspect::Progress::terminal());
  const auto start = Clock::now();
  std::uint64_t done = 0;
  bool finite = true;
  const std::uint64_t intervals = s.intervals + (s.restSteps > 0 ? 1 : 0);
  for (std::uint64_t i = 0; i < intervals && finite; ++i) {
    const bool last = i == s.intervals;  // the shorter rest of the run
    const std::uint64_t steps = last ? s.restSteps : s.perInterval;
    const double from = static_cast<double>(i) * s.every;
    const double length = last ? s.rest : s.every;
    const double h = length / static_cast<double>(steps);
    for (std::uint64_t k = 1; k <= steps && finite; ++k) {
      run.step(h);
      ++done;
      const double t = k == steps ? (last ? s.until : from + s.every) : from + static_cast<double>(k) * h;
      watch.look(run.state(), t, k == steps || done % phaseEvery == 0);
      finite = finite_state(watch.now());
      f.reached = t;
      if (done % checkEvery == 0) check(t);
      progress.at(done);
    }
    if (sink) sink(f.reached, watch.now());
  }
  if (done % checkEvery != 0) check(f.reached);
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  f.ran = true;
  f.steps = done;
  f.evaluations = run.evaluations();
  f.pairTerms = f.evaluations * run.forces().pairs();
  for (std::size_t c = 0; c < f.circles.size(); ++c) f.circles[c].record = watch.records()[c];
  f.waves = watch.wave_growth();
  for (std::size_t l = 0; l < kLevels.size(); ++l) {
    double earliest = std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < f.circles.size(); ++c) {
      double t = f.circles[c].record.first[l];
      if (t >= 0.0 && t < earliest) {
        earliest = t;
        f.firstToDepart[l] = c + 1;
      }
    }
  }
  return f;
}

}  // namespace forecast
