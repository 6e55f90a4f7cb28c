#include "forecast/forecast.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "forecast/integrator.hpp"
#include "forecast/motion.hpp"
#include "forecast/schedule.hpp"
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

double relative_change(double now, double start, double scale) {
  return scale > 0.0 ? std::fabs(now - start) / scale : std::fabs(now - start);
}

// The energy and angular momentum against their start values, and how long the energy stayed
// within kTrusted.
class Accuracy {
 public:
  Accuracy(Integrator& run, Forecast& f) : run_(run), f_(f), l0_(run.angular_momentum()) {
    f_.energy = run_.energy();
  }
  void check(double t) {
    const double drift = relative_change(run_.energy(), f_.energy, std::fabs(f_.energy));
    const double spin = snapshot::norm(l0_);
    f_.energyDrift = std::max(f_.energyDrift, drift);
    f_.angularMomentumDrift =
        std::max(f_.angularMomentumDrift, snapshot::norm(run_.angular_momentum() - l0_) / (spin > 0.0 ? spin : 1.0));
    trusted_ = trusted_ && drift <= kTrusted;
    if (trusted_) {
      f_.trustedUntil = t;
      f_.trustedDrift = f_.energyDrift;
    }
  }

 private:
  Integrator& run_;
  Forecast& f_;
  const snapshot::Vec3 l0_;
  bool trusted_ = true;
};

// The run itself: step after step, the circles looked at after each, the samples handed to
// the sample callback at the end of each interval, the accuracy checked now and then.
void integrate(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const Schedule& s,
               const Options& options, Team& team, const Callbacks& callbacks, Forecast& f) {
  Integrator run(State(snap.particles), team, options.lanes);
  f.lanes = run.forces().lanes();
  Watch watch(run.state(), d, s.until, options.bins);
  Accuracy accuracy(run, f);
  watch.look(run.state(), 0.0, true);
  const auto sample = [&](double t) {
    if (callbacks.sample) callbacks.sample(Sample{t, watch.now(), run.state()});
  };
  sample(0.0);
  const std::uint64_t total = s.steps();
  const std::uint64_t checkEvery = check_every(total);
  const auto phaseEvery = static_cast<std::uint64_t>(std::max(1.0, std::floor(options.stepsPerPeriod / kPhaseLooksPerPeriod)));
  if (callbacks.progress) callbacks.progress(0, total);
  const auto start = Clock::now();
  std::uint64_t done = 0;
  bool finite = true;
  const std::uint64_t intervals = s.intervals + (s.restSteps > 0 ? 1 : 0);
  bool going = true;
  for (std::uint64_t i = 0; i < intervals && finite && going; ++i) {
    const bool last = i == s.intervals;  // the shorter rest of the run
    const std::uint64_t steps = last ? s.restSteps : s.perInterval;
    const double from = static_cast<double>(i) * s.every;
    const double h = (last ? s.rest : s.every) / static_cast<double>(steps);
    for (std::uint64_t k = 1; k <= steps && finite && going; ++k) {
      run.step(h);
      ++done;
      const double t = k == steps ? (last ? s.until : from + s.every) : from + static_cast<double>(k) * h;
      watch.look(run.state(), t, k == steps || done % phaseEvery == 0);
      finite = finite_state(watch.now());
      f.reached = t;
      if (done % checkEvery == 0) accuracy.check(t);
      if (callbacks.progress) callbacks.progress(done, total);
      if (callbacks.stop && callbacks.stop()) going = false;
    }
    sample(f.reached);
  }
  f.stopped = !going;
  if (done % checkEvery != 0) accuracy.check(f.reached);
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  f.ran = true;
  f.steps = done;
  f.evaluations = run.evaluations();
  f.pairTerms = f.evaluations * run.forces().pairs();
  for (std::size_t c = 0; c < f.circles.size(); ++c) {
    CircleForecast& circle = f.circles[c];
    circle.record = watch.records()[c];
    circle.motion = motion_of(watch.series()[c], f.reached, circle.record.first[kLevels.size() - 1]);
  }
  f.waves = watch.wave_growth();
  f.fate = watch.fate(run.state());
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
  f.costCap = options.costCap;
  Schedule s;
  f.notRun = plan(d, options, s);
  if (f.notRun != NotRun::none) return f;
  f.until = s.until;
  f.every = s.every;
  f.step = s.step;
  f.circle1Period = d.circles[0].period;
  for (const snapshot::CircleReport& c : d.circles) f.circles.push_back({c.charges, c.radius, c.period, {}, {}, {}});

  Team team(options.threads);
  f.threads = team.size();
  f.cost = cost_of(snap, s, team, options);
  if (f.cost.seconds > options.costCap && !options.beyondCap) {
    f.refused = true;
    f.notRun = NotRun::beyondCap;
    return f;
  }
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
