/*
 * Estimates one run, scales that cost to the whole ensemble, then runs the snapshot as run 0 and
 * its perturbed copies as runs 1 and up on a team of threads. Each run writes its forecast into a
 * slot of its own, and one loop afterwards turns the forecasts into tallies and spreads. The
 * member queries read only those results, so they mean something only once the ensemble has been
 * filled. Circles are numbered from 1 in what they return, with 0 for none.
 */
#include "forecast/ensemble.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

#include "forecast/team.hpp"

namespace forecast {

namespace {

using Clock = std::chrono::steady_clock;

// u evenly in [-1, 1), from the generator's 53 top bits (the same on every machine, unlike the
// standard library's distributions).
double unit(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1.0p-52 - 1.0; }

// Run r of the ensemble: the snapshot as it stands (0) and each copy.
const Forecast& run_of(const Ensemble& e, std::size_t r) { return r == 0 ? e.forecast : e.copies[r - 1]; }

}  // namespace

std::vector<snapshot::Particle> perturbed(std::vector<snapshot::Particle> particles, double perturb,
                                         std::uint64_t seed, std::size_t copy) {
  // The seed sequence takes 32-bit words, so both 64-bit numbers go in as halves; dropping the
  // high halves would give the same copy for seeds that differ only there.
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                         static_cast<std::uint32_t>(copy), static_cast<std::uint32_t>(copy >> 32)};
  std::mt19937_64 g(sequence);
  for (snapshot::Particle& p : particles) {
    // The order of the components and of the particles decides which draw each one gets, so
    // changing it changes every copy of a given seed. The change is a factor, so a component that
    // is exactly zero stays zero.
    for (double* v : {&p.pos.x, &p.pos.y, &p.pos.z, &p.vel.x, &p.vel.y, &p.vel.z}) *v *= 1.0 + perturb * unit(g);
  }
  return particles;
}

Spread spread_of(std::vector<double> values) {
  Spread s;
  s.count = values.size();
  // An empty list keeps the zeros with count 0, so readers must check count before taking low or
  // high as a measured value.
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.low = values.front();
  s.high = values.back();
  // Index (n - 1) / 2 is 2 for five values and 1 for four.
  s.middle = values[(values.size() - 1) / 2];
  return s;
}

// True when exactly one kind has runs: {0, 0, 5} has two zeros out of three and agrees, {0, 1, 4}
// does not. With no run counted all three are zero and the answer is false.
bool Ensemble::kind_robust() const {
  return std::count(kinds.begin(), kinds.end(), std::size_t{0}) == static_cast<std::ptrdiff_t>(kinds.size() - 1);
}

// Index 0 counts as an outcome too, so runs where nothing broke up disagree with runs where circle
// 2 did.
bool Ensemble::first_robust() const {
  return std::count_if(firstBrokenUp.begin(), firstBrokenUp.end(), [](std::size_t n) { return n > 0; }) <= 1;
}

Ensemble run_ensemble(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const Options& o,
                      const EnsembleOptions& e, const Callbacks& callbacks) {
  Ensemble en;
  en.options = e;
  const std::size_t runs = e.copies + 1;
  en.threads = o.threads != 0 ? o.threads : usable_cores();
  // Each run on a share of the threads, as many side by side as there are threads for.
  const unsigned share = std::max<unsigned>(1, en.threads / static_cast<unsigned>(std::min<std::size_t>(runs, en.threads)));
  // With 8 threads and 3 runs the share is 2 and all 3 runs go side by side, leaving two threads
  // idle; with 17 runs the share is 1 and 8 go at a time, which makes 3 rounds.
  en.sideBySide = static_cast<unsigned>(std::min<std::size_t>(runs, std::max<unsigned>(1, en.threads / share)));

  // The estimate of one run on its share of the threads, for every run, as many at a time as
  // run side by side; each run's budget the same, so that every run spends the same work: twice
  // its estimate, or its share of the time the ensemble may take here.
  const double rounds = static_cast<double>((runs + en.sideBySide - 1) / en.sideBySide);
  Options one = o;
  one.threads = share;
  one.budgetSeconds = o.budgetSeconds / rounds;
  Cost cost = estimate(snap, d, one);
  // Taken before the totals below are multiplied up, since this is the budget of a single run.
  one.budgetPairTerms = cost.budget;
  cost.steps *= runs;
  cost.evaluations *= runs;
  cost.pairTerms *= runs;
  cost.seconds *= rounds;
  cost.budget *= runs;
  cost.rate *= static_cast<double>(runs) / rounds;  // the runs' work over their time side by side
  en.cost = cost;
  if (callbacks.estimated) callbacks.estimated(cost);
  // Sized before the threads start, so that no run moves the vector while another writes its
  // element.
  en.copies.resize(e.copies);
  std::mutex told;
  std::size_t done = 0;
  if (callbacks.progress) callbacks.progress(0, runs);
  const auto start = Clock::now();
  Team side(en.sideBySide);
  side.run(runs, [&](std::size_t r) {
    // A run gets no estimated or progress callback of its own: the caller hears of the ensemble's
    // cost and of whole runs done instead.
    Callbacks each;
    each.stop = callbacks.stop;
    if (r == 0) {
      each.sample = callbacks.sample;
      en.forecast = run_forecast(snap, d, one, each);
    } else {
      snapshot::Snapshot copy = snap;
      // The copy is still run with the diagnostics of the unperturbed snapshot, so all runs share
      // the same circles and schedule and can be compared circle by circle.
      copy.particles = perturbed(snap.particles, e.perturb, e.seed, r);
      en.copies[r - 1] = run_forecast(copy, d, one, each);
    }
    // Guards the count and the progress call together, so the caller sees the counts rise in
    // order.
    const std::lock_guard<std::mutex> lock(told);
    ++done;
    if (callbacks.progress) callbacks.progress(done, runs);
  });
  en.seconds = std::chrono::duration<double>(Clock::now() - start).count();

  const std::size_t circles = d.circles.size();
  en.firstBrokenUp.assign(circles + 1, 0);
  en.circles.resize(circles);
  std::vector<double> ionised, closePasses, stoppedAt;
  std::vector<std::vector<double>> brokenUpAt(circles), growth(circles), swing(circles), closest(circles),
      circleIonised(circles);
  for (std::size_t r = 0; r < runs; ++r) {
    const Forecast& f = run_of(en, r);
    // A forecast that was refused has no results per circle to index, so it must be skipped before
    // the loop over circles.
    if (!f.ran) continue;
    ++en.runs;
    if (f.stop == Stop::none) ++en.whole;
    ++en.stops[static_cast<std::size_t>(f.stop)];
    if (f.stop != Stop::none) stoppedAt.push_back(f.reached);
    ++en.kinds[static_cast<std::size_t>(f.kind)];
    ++en.firstBrokenUp[f.kind == Kind::brokenUp ? f.kindCircle : 0];
    ionised.push_back(static_cast<double>(f.fate.ionised.size()));
    closePasses.push_back(static_cast<double>(f.fate.closePasses));
    for (std::size_t c = 0; c < circles; ++c) {
      const CircleMotion& m = f.circles[c].motion;
      ++en.circles[c].kinds[static_cast<std::size_t>(m.kind)];
      // A negative time means it never broke up. Such runs are left out, so this spread can have a
      // smaller count than the swing's, which takes every run that ran.
      if (m.brokenUpAt >= 0.0) brokenUpAt[c].push_back(m.brokenUpAt);
      if (m.growth > 0.0) growth[c].push_back(m.growth);
      swing[c].push_back(m.swing);
      if (f.fate.circles[c].closest >= 0.0) closest[c].push_back(f.fate.circles[c].closest);
      circleIonised[c].push_back(static_cast<double>(f.fate.circles[c].ionised.size()));
    }
  }
  en.ionised = spread_of(ionised);
  en.closePasses = spread_of(closePasses);
  en.stoppedAt = spread_of(stoppedAt);
  for (std::size_t c = 0; c < circles; ++c) {
    CircleSpread& s = en.circles[c];
    s.brokenUpAt = spread_of(brokenUpAt[c]);
    s.growth = spread_of(growth[c]);
    s.swing = spread_of(swing[c]);
    s.closest = spread_of(closest[c]);
    s.ionised = spread_of(circleIonised[c]);
  }
  return en;
}

// Walks down from the highest kind to the first with a run. It stops at index 0 without testing
// it, so with no runs it returns the kind of value 0.
Kind Ensemble::worst() const {
  std::size_t k = kinds.size();
  while (k-- > 1 && kinds[k] == 0) {
  }
  return static_cast<Kind>(k);
}

// The strict comparison gives a tie to the lower circle: {2, 1, 3, 3} yields 2. Index 0 is passed
// over however large it is, and is returned only when no circle broke up first.
std::size_t Ensemble::most_often_first() const {
  std::size_t first = 0;
  for (std::size_t c = 1; c < firstBrokenUp.size(); ++c) {
    if (firstBrokenUp[c] > 0 && (first == 0 || firstBrokenUp[c] > firstBrokenUp[first])) first = c;
  }
  return first;
}

// Compares the largest growth seen in any run, not the median; circles without a fitted growth are
// passed over.
std::size_t Ensemble::fastest_growing() const {
  std::size_t fastest = 0;
  for (std::size_t c = 0; c < circles.size(); ++c) {
    if (circles[c].growth.count > 0 && (fastest == 0 || circles[c].growth.high > circles[fastest - 1].growth.high)) {
      fastest = c + 1;
    }
  }
  return fastest;
}

std::size_t Ensemble::widest_swinging() const {
  std::size_t widest = 0;
  for (std::size_t c = 0; c < circles.size(); ++c) {
    if (widest == 0 || circles[c].swing.high > circles[widest - 1].swing.high) widest = c + 1;
  }
  return widest;
}

}  // namespace forecast
