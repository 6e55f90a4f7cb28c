#pragma once
// The forecast: integrates a snapshot as it stands, every pair force summed, and says how long
// each circle holds. A library for ringinspect --forecast and any other caller: a snapshot (read
// from a file or built in memory) and options in, the result out as data; progress, the series
// of samples and a way to stop through callbacks. It writes nothing and knows no command line.
//
//   snapshot::Snapshot snap = ...;  // the central body first, then the charges
//   forecast::Options options;
//   options.orbits = 20;
//   const forecast::Forecast f = forecast::run_forecast(snap, options);
//   if (f.ran && f.kind == forecast::Kind::bounded) { /* every circle's swing stayed within a size */ }
//
// The integration is adaptive (radau.hpp: order 15, its step from its own error estimate, which
// follows charges through close passes) or, when asked, a fixed step (integrator.hpp: order 4,
// symplectic) of at most 1/1000 of the shortest circle period; either lands on every sampling
// time. The energy and the angular momentum are measured after every step (the energy comes with
// the step's last force evaluation): their drift is the integration's accuracy, never a sign of
// stability. Where the energy's drift passes the method's bound, the forecast stops there and
// says why (Forecast::stop): what it reports is all within the bound. It also stops where it has
// spent its budget (options.hpp), and says what following it further would take.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "forecast/ceilings.hpp"
#include "forecast/options.hpp"
#include "forecast/records.hpp"
#include "forecast/ring_modes.hpp"
#include "forecast/state.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace forecast {

struct CircleForecast {
  std::size_t charges = 0;
  double radius = 0.0;  // at the start [lU]
  double period = 0.0;  // at the start [tU]
  CircleRecord record;
  CircleMotion motion;  // its kind of motion over the run
  Ceiling ceiling;      // its linear estimate (ceilings.hpp)
};

// Why a forecast that ran ended before `until`.
enum class Stop {
  none,
  energy,     // the energy's drift in a step passed the bound
  notFinite,  // the positions stopped being numbers
  meeting,    // the adaptive step fell below kShortestShare of the shortest period: charges met
  asked,      // Callbacks::stop said so
  budget,     // it had spent its budget (Cost::budget)
};

struct Forecast {
  bool ran = false;
  bool refused = false;  // not run as asked: a length or sampling it cannot take
  NotRun notRun = NotRun::none;
  Stop stop = Stop::none;  // why it ended at `reached` before `until`
  double stopAt = 0.0;     // the time of the step that stopped it [tU]
  double stopDrift = 0.0;  // Stop::energy: the energy's drift in that step
  // Stop::budget: what following on to `until` would take at the rate of the run's last stretch
  // (the last quarter of its budget), in pair terms and in seconds at the run's own speed.
  double restPairTerms = 0.0;
  double restSeconds = 0.0;
  Method method = Method::adaptive;
  double energyBound = 0.0;   // the drift beyond which it stops
  double smallestStep = 0.0;  // adaptive: the smallest step taken [tU]
  std::size_t particles = 0;
  Cost cost;             // estimated, with the budget
  double until = 0.0;    // [tU], reached when it ran to the end
  double reached = 0.0;  // [tU], the time of the last state within the bound
  double step = 0.0;     // the largest step [tU]
  double every = 0.0;    // the sampling interval [tU]
  double circle1Period = 0.0;
  std::uint64_t steps = 0, evaluations = 0, pairTerms = 0;
  double seconds = 0.0;  // wall time of the integration
  unsigned threads = 0;
  Lanes lanes = Lanes::plain;
  double energyDrift = 0.0;           // largest |E - E0| / |E0| after any step until `reached`
  double angularMomentumDrift = 0.0;  // largest |L - L0| / |L0|
  double energy = 0.0;                // E0, kinetic plus Coulomb
  std::vector<CircleForecast> circles;
  std::array<std::size_t, kLevels.size()> firstToDepart{};  // circle number from 1; 0: none
  WaveGrowth waves;  // measured, for a snapshot of one circle (watch.hpp)
  // The verdict: the whole system's kind of motion, broken up when a circle broke up, else
  // growing when one grew, else bounded; and the circle that says so (from 1): the first to
  // break up, the fastest growing, or the one of the largest swing.
  Kind kind = Kind::bounded;
  std::size_t kindCircle = 0;
  std::size_t limiting = 0;  // the circle of the shortest linear ceiling (ceilings.hpp); 0: none
  Fate fate;                 // what the system became by the end (fate.hpp)
  State end;         // the state at `reached`

  double orbits_of_circle1(double t) const { return t / circle1Period; }
  // The linear modes of a lone circle (about the central body); none for more circles.
  const ModesOrWhy* lone_modes() const { return circles.size() == 1 ? &circles[0].ceiling.modes : nullptr; }
};

// One sample of the run: its time, each circle's state and every particle's (a frame).
struct Sample {
  double t = 0.0;
  const std::vector<CircleNow>& circles;
  const State& state;
};

struct Callbacks {
  // Told the estimate and the budget before the first step (an ensemble's, of all its runs, once).
  std::function<void(const Cost&)> estimated = {};
  // Told how far the run has come, `done` of `total` (millionths of its time): once with 0
  // before the first step, then after every step, on the caller's thread.
  std::function<void(std::uint64_t done, std::uint64_t total)> progress = {};
  // Asked after every step; true ends the run there (Stop::asked).
  std::function<bool()> stop = {};
  // At the start and at the end of every sampling interval (with the state the forecast keeps:
  // where it stopped at the bound, the last state within it).
  std::function<void(const Sample&)> sample = {};
};

Cost estimate(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const Options& options);

// `d` is the check of `snap` (snapshot::diagnose). May throw std::bad_alloc.
Forecast run_forecast(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const Options& options,
                      const Callbacks& callbacks = {});
// The same, checking the snapshot first.
Forecast run_forecast(const snapshot::Snapshot& snap, const Options& options, const Callbacks& callbacks = {});

// The linear modes of a snapshot of one circle of equal charges about its central body (`d` its
// check), as a forecast of it works them out; why there are none for any other snapshot.
ModesOrWhy snapshot_modes(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d);

}  // namespace forecast
