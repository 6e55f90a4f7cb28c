#pragma once
// The forecast: integrates a snapshot as it stands, every pair force summed, and says how long
// each circle holds. For ringinspect --forecast and any other caller: a snapshot and options
// in, the results out.
//
// The integrator (integrator.hpp) takes a fixed step of at most 1/1000 of the shortest circle
// period, shortened where needed so that the samples fall on their times exactly. The drift of
// the energy and the angular momentum is the integration's accuracy, never a sign of stability.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forecast/pair_forces.hpp"
#include "forecast/ring_modes.hpp"
#include "forecast/watch.hpp"
#include "inspect/diagnostics.hpp"
#include "inspect/snapshot.hpp"

namespace forecast {

inline constexpr double kDefaultOrbits = 10.0;
inline constexpr double kMinStepsPerPeriod = 1000.0;
inline constexpr std::size_t kDefaultSamples = 100;
// A forecast estimated to take longer than this is refused unless asked for (Options::beyondCap).
inline constexpr double kCostCapSeconds = 60.0;
// Beyond this drift of the energy the integration is no longer trusted (charges passing closer
// than the fixed step can follow, after a circle has broken up).
inline constexpr double kTrusted = 1e-6;
// A displacement of the snapshot's own rounding, for the linear modes' time to grow to 1e-3.
inline constexpr double kRounding = 1e-16;

struct Options {
  double orbits = kDefaultOrbits;  // orbits of circle 1 to follow, unless `until` is set
  double until = 0.0;              // or this long [tU]
  double every = 0.0;              // a sample every this long [tU]; 0: `samples` over the run
  std::size_t samples = kDefaultSamples;
  double stepsPerPeriod = kMinStepsPerPeriod;  // steps per shortest circle period, at least
  unsigned threads = 0;                        // 0: one per core the process may run on
  Lanes lanes = widest_lanes();
  double costCap = kCostCapSeconds;
  bool beyondCap = false;  // run however long the estimate
  bool progress = false;   // a progress line on a terminal after a second
  std::size_t bins = 480;  // time bins of each circle's departure envelope (the picture)
};

// How long a forecast will take, before it runs.
struct Cost {
  std::uint64_t steps = 0;
  std::uint64_t evaluations = 0;  // force evaluations, each over every pair
  std::uint64_t pairTerms = 0;
  double seconds = 0.0;           // estimated on this machine, from a few timed evaluations
};

struct CircleForecast {
  std::size_t charges = 0;
  double radius = 0.0;  // at the start [lU]
  double period = 0.0;  // at the start [tU]
  CircleRecord record;
};

struct Forecast {
  bool ran = false;
  bool refused = false;  // beyond the cost cap
  std::string why;       // why it did not run
  Cost cost;             // estimated
  double until = 0.0;    // [tU], reached when it ran to the end
  double reached = 0.0;  // [tU]; below `until` when the state stopped being finite numbers
  double step = 0.0;     // the largest step [tU]
  double every = 0.0;    // the sampling interval [tU]
  double circle1Period = 0.0;
  std::uint64_t steps = 0, evaluations = 0, pairTerms = 0;
  double seconds = 0.0;  // wall time of the integration
  unsigned threads = 0;
  Lanes lanes = Lanes::plain;
  double energyDrift = 0.0;           // largest |E - E0| / |E0| over the checks
  double angularMomentumDrift = 0.0;  // largest |L - L0| / |L0|
  // The energy is trusted while its drift stays within kTrusted: until this time (the last
  // check before it went beyond, or `reached`), with this largest drift.
  double trustedUntil = 0.0;
  double trustedDrift = 0.0;
  double energy = 0.0;                // E0, kinetic plus Coulomb
  std::vector<CircleForecast> circles;
  std::array<std::size_t, kLevels.size()> firstToDepart{};  // circle number from 1; 0: none
  ModesOrWhy modes;  // for a snapshot of one circle
  WaveGrowth waves;  // measured, for a snapshot of one circle (watch.hpp)

  double orbits_of_circle1(double t) const { return t / circle1Period; }
  // "forecast: holds within 1e-3 for at least N orbits of circle 1",
  // "forecast: circle J departs by 1e-3 after t = T tU (X orbits of circle 1)", or why there
  // is no forecast.
  std::string verdict() const;
};

// Called at every sample: the time and each circle's state.
using SampleSink = std::function<void(double t, const std::vector<CircleNow>& circles)>;

Cost estimate(const inspect::Snapshot& snap, const inspect::Diagnostics& d, const Options& options);

// `d` is the check of `snap` (inspect::diagnose). May throw std::bad_alloc.
Forecast run_forecast(const inspect::Snapshot& snap, const inspect::Diagnostics& d, const Options& options,
                      const SampleSink& sink = {});
// The same, checking the snapshot first.
Forecast run_forecast(const inspect::Snapshot& snap, const Options& options, const SampleSink& sink = {});

// The ring of a one-circle snapshot, for ring_modes; why not when the snapshot is not one.
struct RingOrWhy {
  Ring ring;
  std::string why;
};
RingOrWhy ring_of(const inspect::Snapshot& snap, const inspect::Diagnostics& d);

// A number in at most four significant digits, as the verdict shows it ("10", "3.256").
std::string short_number(double v);

}  // namespace forecast
