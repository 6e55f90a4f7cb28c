#include "forecast/schedule.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "forecast/pair_forces.hpp"
#include "forecast/radau.hpp"

namespace forecast {

namespace {

using Clock = std::chrono::steady_clock;

// The cost is estimated from evaluations over at most this many particles.
constexpr std::size_t kCalibrationParticles = 1536;
// The adaptive step's estimate: the steps proposed after this many steps from a short start,
// the second half of them timed. The fixed step's: this many evaluations timed in a row, after
// one untimed. A stretch of work in a row, not the fastest of a few, is what the run will see of
// a machine shared with other work.
constexpr int kTrialSteps = 8;
constexpr int kTimedEvaluations = 6;

std::uint64_t pairs_of(std::size_t n) { return n < 2 ? 0 : static_cast<std::uint64_t>(n) * (n - 1) / 2; }

}  // namespace

NotRun plan(const snapshot::Diagnostics& d, const Options& o, Schedule& s) {
  if (!d.finiteValues) return NotRun::notFinite;
  if (!d.forceRange.integrable()) return NotRun::outOfRange;
  if (d.circles.empty()) return NotRun::noCircle;
  s.shortest = std::numeric_limits<double>::infinity();
  for (const snapshot::CircleReport& c : d.circles) {
    if (c.period > 0.0 && std::isfinite(c.period)) s.shortest = std::min(s.shortest, c.period);
  }
  const double p1 = d.circles[0].period;
  if (!std::isfinite(s.shortest)) return NotRun::noneTurns;
  if (o.until <= 0.0 && !(p1 > 0.0 && std::isfinite(p1))) {
    return NotRun::circle1Still;
  }
  s.until = o.until > 0.0 ? o.until : o.orbits * p1;
  const double most = s.shortest / o.stepsPerPeriod;
  s.every = o.every > 0.0 ? std::min(o.every, s.until) : s.until / static_cast<double>(std::max<std::size_t>(o.samples, 1));
  if (!(s.until > 0.0 && std::isfinite(s.until) && most > 0.0 && s.every > 0.0)) return NotRun::noLength;
  double perInterval = std::ceil(s.every / most);
  double intervals = std::floor(s.until / s.every * (1.0 + 1e-12));
  if (!(intervals <= kMostSteps)) return NotRun::tooManySamples;
  if (o.method == Method::fixed && !(perInterval * intervals <= kMostSteps && s.until / most <= kMostSteps)) {
    return NotRun::tooManySteps;
  }
  s.perInterval = static_cast<std::uint64_t>(perInterval);
  s.intervals = static_cast<std::uint64_t>(intervals);
  s.step = s.every / perInterval;
  s.rest = s.until - intervals * s.every;
  if (s.rest <= 1e-9 * s.every) s.rest = 0.0;
  s.restSteps = s.rest > 0.0 ? static_cast<std::uint64_t>(std::ceil(s.rest / most)) : 0;
  return NotRun::none;
}

// Times a few evaluations over the first particles of the snapshot, on the team the run uses.
Cost cost_of(const snapshot::Snapshot& snap, const Schedule& s, Team& team, const Options& o) {
  Cost c;
  const std::size_t n = snap.particles.size();
  const std::size_t m = std::min(n, kCalibrationParticles);
  State sample(std::vector<snapshot::Particle>(snap.particles.begin(), snap.particles.begin() + m));
  double perEvaluation = 0.0;  // [s] over the sample
  if (o.method == Method::fixed) {
    c.steps = s.steps();
    c.evaluations = 3 * c.steps + 1;
    PairForces forces(m, team, o.lanes);
    std::vector<double> fx, fy, fz;
    forces.evaluate(sample, fx, fy, fz, false);
    const auto start = Clock::now();
    for (int i = 0; i < kTimedEvaluations; ++i) forces.evaluate(sample, fx, fy, fz, false);
    perEvaluation = std::chrono::duration<double>(Clock::now() - start).count() / kTimedEvaluations;
  } else {
    const double longest = s.shortest * kLongestShare;
    Radau trial(sample, team, o.lanes, longest / 4.0, kRadauTolerance, 0.0, longest);
    for (int i = 0; i < kTrialSteps / 2; ++i) trial.step(longest);
    const std::uint64_t from = trial.evaluations();
    const auto start = Clock::now();
    for (int i = 0; i < kTrialSteps / 2; ++i) trial.step(longest);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    perEvaluation = seconds / static_cast<double>(std::max<std::uint64_t>(1, trial.evaluations() - from));
    const double perStep = static_cast<double>(trial.evaluations() - from) / (kTrialSteps / 2);
    // At least one step a sampling interval.
    const double steps = std::max(s.until / std::min(trial.proposed(), longest), static_cast<double>(s.intervals));
    if (!(steps <= kMostSteps)) {
      c.steps = static_cast<std::uint64_t>(kMostSteps) + 1;
      return c;
    }
    c.steps = static_cast<std::uint64_t>(std::ceil(steps));
    c.evaluations = static_cast<std::uint64_t>(std::ceil(steps * perStep)) + 1;
  }
  c.pairTerms = c.evaluations * pairs_of(n);
  const double scale = pairs_of(m) > 0 ? static_cast<double>(pairs_of(n)) / static_cast<double>(pairs_of(m)) : 1.0;
  perEvaluation *= std::max(scale, 1.0);
  c.seconds = static_cast<double>(c.evaluations) * perEvaluation;
  c.rate = perEvaluation > 0.0 ? static_cast<double>(pairs_of(n)) / perEvaluation : 0.0;
  set_budget(c, o);
  return c;
}

void set_budget(Cost& c, const Options& o) {
  if (o.unlimited) {
    c.budget = 0;
    c.budgetBy = Budget::none;
    return;
  }
  if (o.budgetPairTerms > 0) {
    c.budget = o.budgetPairTerms;
    c.budgetBy = Budget::given;
    return;
  }
  const double own = std::max(kBudgetFactor * static_cast<double>(c.pairTerms), kLeastBudget);
  const double time = kBudgetShare * o.budgetSeconds * c.rate;
  const double budget = std::min(own, time);
  c.budgetBy = own <= time ? Budget::estimate : Budget::time;
  // At least one pair term, so that a budget is never read as none.
  c.budget = budget >= 1.0 ? (budget < 1.8e19 ? static_cast<std::uint64_t>(budget) : std::uint64_t{1} << 63) : 1;
}

}  // namespace forecast
