#include "forecast/forecast.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "forecast/motion.hpp"
#include "forecast/schedule.hpp"
#include "forecast/stepper.hpp"
#include "forecast/team.hpp"
#include "forecast/watch.hpp"
#include "snapshot/diagnose.hpp"

namespace forecast {

namespace {

using Clock = std::chrono::steady_clock;

bool finite_state(const std::vector<CircleNow>& circles) {
  for (const CircleNow& c : circles) {
    if (!std::isfinite(c.departure)) return false;
  }
  return true;
}

// Falls back to the absolute difference when the scale is zero, as it is for a start energy of 0.
double relative_change(double now, double start, double scale) {
  return scale > 0.0 ? std::fabs(now - start) / scale : std::fabs(now - start);
}

// The energy and the angular momentum after a step, against their start values.
class Accuracy {
 public:
  Accuracy(const Stepper& run, Forecast& f) : run_(run), f_(f), l0_(angular_momentum(run.state())) {
    f_.energy = run_.energy();
  }
  // The energy's drift now; the largest drifts so far take it when the step is kept.
  double energy_drift() const { return relative_change(run_.energy(), f_.energy, std::fabs(f_.energy)); }
  void keep(double drift) {
    const double spin = snapshot::norm(l0_);
    f_.energyDrift = std::max(f_.energyDrift, drift);
    f_.angularMomentumDrift = std::max(
        f_.angularMomentumDrift, snapshot::norm(angular_momentum(run_.state()) - l0_) / (spin > 0.0 ? spin : 1.0));
  }

 private:
  const Stepper& run_;
  Forecast& f_;
  const snapshot::Vec3 l0_;
};

// The sampling times: interval i (from 1) ends at i * every, the last at `until`.
double sample_time(const Schedule& s, std::uint64_t i) {
  return i >= s.intervals && (i > s.intervals || s.rest <= 0.0) ? s.until : static_cast<double>(i) * s.every;
}

// A step is looked into at most this many times.
constexpr double kMostLooks = 64.0;
// The progress callback counts millionths of the run's time.
constexpr double kProgressUnits = 1e6;

// The run itself: step after step, each checked against the energy's bound and the circles
// looked at after it, the samples handed to the sample callback at the end of each interval.
// It stops at the first step that passes the bound, keeping the state before it, and after the
// step that spends the last of its budget.
void integrate(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const Schedule& s,
               const Options& options, Team& team, const Callbacks& callbacks, Forecast& f) {
  const double longest = s.shortest * kLongestShare;
  Stepper run(f.method, State(snap.particles), team, options.lanes, f.method == Method::fixed ? s.step : longest / 4.0,
              longest, s.shortest * kShortestShare);
  f.lanes = run.forces().lanes();
  Watch watch(run.state(), d, s.until, options.bins);
  Accuracy accuracy(run, f);
  watch.look(run.state(), 0.0, true);
  State before = run.state();
  const auto sample = [&](double t) {
    if (callbacks.sample) callbacks.sample(Sample{t, watch.now(), before});
  };
  sample(0.0);
  const auto total = static_cast<std::uint64_t>(kProgressUnits);
  if (callbacks.progress) callbacks.progress(0, total);
  const double phaseEvery = s.shortest / kPhaseLooksPerPeriod;
  const double lookEvery = s.shortest / kMinStepsPerPeriod;
  State within = run.state();
  const auto start = Clock::now();
  std::uint64_t steps = 0;
  double t = 0.0, lastPhases = 0.0;
  double largest = 0.0, smallest = std::numeric_limits<double>::infinity();
  const std::uint64_t intervals = s.intervals + (s.rest > 0.0 ? 1 : 0);
  // The budget, and where the run stood when it had spent three quarters of it: the rate of its
  // last stretch, for what following it further would take.
  const std::uint64_t budget = f.cost.budget, pairs = run.forces().pairs();
  double lastStretchFrom = -1.0, lastStretchSpent = 0.0;
  auto stop = [&](Stop why, double at) {
    f.stop = why;
    f.stopAt = at;
  };
  for (std::uint64_t i = 1; i <= intervals && f.stop == Stop::none; ++i) {
    const double target = sample_time(s, i);
    while (t < target) {
      const double most = target - t;
      const double h = run.step(most);
      ++steps;
      const double now = h == most ? target : t + h;
      const double drift = accuracy.energy_drift();
      if (!(drift <= f.energyBound)) {
        // Past the bound (or not a number): the state before this step is the last one kept.
        stop(std::isfinite(drift) ? Stop::energy : Stop::notFinite, now);
        f.stopDrift = drift;
        break;
      }
      // A long adaptive step is looked into as often as the fixed step looks (its first times
      // of departing as finely resolved), from the step's own polynomial.
      const auto looks = static_cast<int>(std::min(kMostLooks, std::floor(h / lookEvery)));
      for (int k = 1; k < looks && run.positions_within(static_cast<double>(k) / looks, within); ++k) {
        watch.look(within, t + h * k / looks, false);
      }
      const bool phases = now - lastPhases >= phaseEvery * (1.0 - 1e-9) || now == target;
      watch.look(run.state(), now, phases);
      if (phases) lastPhases = now;
      if (!finite_state(watch.now())) {
        stop(Stop::notFinite, now);
        break;
      }
      accuracy.keep(drift);
      largest = std::max(largest, h);
      if (h < most) smallest = std::min(smallest, h);
      t = now;
      before = run.state();
      const double spent = static_cast<double>(run.evaluations()) * static_cast<double>(pairs);
      const double share = budget > 0 ? spent / static_cast<double>(budget) : 0.0;
      if (budget > 0 && lastStretchFrom < 0.0 && share >= 0.75) {
        lastStretchFrom = t;
        lastStretchSpent = spent;
      }
      if (callbacks.progress) {
        callbacks.progress(static_cast<std::uint64_t>(std::min(1.0, std::max(t / s.until, share)) * kProgressUnits),
                           total);
      }
      if (share >= 1.0 && t < s.until) {
        const bool stretch = t > lastStretchFrom && spent > lastStretchSpent;
        const double perTime = stretch ? (spent - lastStretchSpent) / (t - lastStretchFrom) : spent / t;
        f.restPairTerms = (s.until - t) * perTime;
        stop(Stop::budget, now);
        break;
      }
      if (f.method == Method::adaptive && h < s.shortest * kShortestShare && h < most) {
        stop(Stop::meeting, now);
        break;
      }
      if (callbacks.stop && callbacks.stop()) {
        stop(Stop::asked, now);
        break;
      }
    }
    sample(t);
  }
  f.reached = t;
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  f.ran = true;
  f.steps = steps;
  if (f.method == Method::adaptive) {
    f.step = largest;
    f.smallestStep = std::isfinite(smallest) ? smallest : largest;
  }
  f.evaluations = run.evaluations();
  f.pairTerms = f.evaluations * run.forces().pairs();
  if (f.stop == Stop::budget && f.pairTerms > 0) {
    f.restSeconds = f.restPairTerms * f.seconds / static_cast<double>(f.pairTerms);
  }
  for (std::size_t c = 0; c < f.circles.size(); ++c) {
    CircleForecast& circle = f.circles[c];
    circle.record = watch.records()[c];
    circle.motion = motion_of(watch.series()[c], f.reached, circle.record.first[kLevels.size() - 1]);
  }
  f.waves = watch.wave_growth();
  f.fate = watch.fate(before);
  f.end = std::move(before);
}

// The whole system's kind and the circle that gives it.
void sum_up(Forecast& f) {
  f.kind = Kind::bounded;
  f.kindCircle = 0;
  for (std::size_t c = 0; c < f.circles.size(); ++c) {
    const CircleMotion& m = f.circles[c].motion;
    const CircleMotion* best = f.kindCircle > 0 ? &f.circles[f.kindCircle - 1].motion : nullptr;
    bool better = best == nullptr || m.kind > f.kind;
    if (!better && m.kind == f.kind) {
      switch (m.kind) {
        case Kind::brokenUp: better = m.brokenUpAt < best->brokenUpAt; break;
        case Kind::growing: better = m.growth > best->growth; break;
        case Kind::bounded: better = m.swing > best->swing; break;
      }
    }
    if (better) {
      f.kind = m.kind;
      f.kindCircle = c + 1;
    }
  }
}

// At each level, the circle (from 1) that reached it first; 0 where none did.
std::array<std::size_t, kLevels.size()> first_to_depart(const std::vector<CircleForecast>& circles) {
  std::array<std::size_t, kLevels.size()> first{};
  for (std::size_t l = 0; l < kLevels.size(); ++l) {
    double earliest = std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < circles.size(); ++c) {
      const double t = circles[c].record.first[l];
      // A negative time counts as not reached. The strict comparison gives a tie to the lower
      // number: times of -1, 5 and 5 yield circle 2.
      if (t >= 0.0 && t < earliest) {
        earliest = t;
        first[l] = c + 1;
      }
    }
  }
  return first;
}

}  // namespace

Cost estimate(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const Options& options) {
  Schedule s;
  if (plan(d, options, s) != NotRun::none) return {};
  Team team(options.threads);
  return cost_of(snap, s, team, options);
}

Forecast run_forecast(const snapshot::Snapshot& snap, const Options& options, const Callbacks& callbacks) {
  return run_forecast(snap, snapshot::diagnose(snap), options, callbacks);
}

Forecast run_forecast(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const Options& options,
                      const Callbacks& callbacks) {
  Forecast f;
  f.particles = snap.particles.size();
  Schedule s;
  f.notRun = plan(d, options, s);
  if (f.notRun != NotRun::none) {
    f.refused = refused(f.notRun);
    return f;
  }
  f.method = options.method;
  f.energyBound = options.energyBound > 0.0 ? options.energyBound
                                            : (options.method == Method::fixed ? kFixedBound : kAdaptiveBound);
  f.until = s.until;
  f.every = s.every;
  f.step = s.step;
  f.circle1Period = d.circles[0].period;
  for (const snapshot::CircleReport& c : d.circles) f.circles.push_back({c.charges, c.radius, c.period, {}, {}, {}});

  Team team(options.threads);
  f.threads = team.size();
  f.cost = cost_of(snap, s, team, options);
  if (static_cast<double>(f.cost.steps) > kMostSteps) {
    f.refused = true;
    f.notRun = NotRun::tooManySteps;
    return f;
  }
  if (callbacks.estimated) callbacks.estimated(f.cost);
  const std::vector<Ceiling> linear = ceilings(snap, d);
  for (std::size_t c = 0; c < f.circles.size(); ++c) f.circles[c].ceiling = linear[c];
  f.limiting = limiting(linear);

  integrate(snap, d, s, options, team, callbacks, f);
  f.firstToDepart = first_to_depart(f.circles);
  sum_up(f);
  return f;
}

ModesOrWhy snapshot_modes(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d) {
  if (d.circles.size() != 1) return {std::nullopt, NoModes::notOneCircle};
  const RingOrWhy ring = ring_of(snap, d, 0);
  if (ring.why != NoModes::none) return {std::nullopt, ring.why};
  return ring_modes(ring.ring);
}

}  // namespace forecast
