#pragma once
// What a forecast is asked to do, what it will cost before it runs, and why it may not run.
#include <cstddef>
#include <cstdint>

#include "snapshot/lanes.hpp"

namespace forecast {

using snapshot::Lanes;

inline constexpr double kDefaultOrbits = 10.0;
inline constexpr double kMinStepsPerPeriod = 1000.0;
inline constexpr std::size_t kDefaultSamples = 100;
// A forecast estimated to take longer than this is refused unless asked for (Options::beyondCap).
inline constexpr double kCostCapSeconds = 60.0;
// More steps (or sampling intervals) than this are not taken, whatever the cap.
inline constexpr double kMostSteps = 1e13;
// The bounds on the energy's drift, |E - E0| / |E0|, beyond which the forecast stops: the fixed
// step's (which loses the energy where charges pass closer than it can follow, after a circle
// has broken up) and the adaptive step's (whose error per step is about the rounding).
inline constexpr double kFixedBound = 1e-6;
inline constexpr double kAdaptiveBound = 1e-10;
// The adaptive step is at most this share of the shortest circle period (so that the phases
// are looked at often enough, watch.hpp), and a step this much shorter than the period means
// charges met: the forecast stops there.
inline constexpr double kLongestShare = 1.0 / 64.0;
inline constexpr double kShortestShare = 1e-12;

// The integrators (stepper.hpp): adaptive, of order 15, its step from its own error estimate;
// or a fixed step, symplectic, of order 4.
enum class Method { fixed, adaptive };

struct Options {
  double orbits = kDefaultOrbits;  // orbits of circle 1 to follow, unless `until` is set
  double until = 0.0;              // or this long [tU]
  double every = 0.0;              // a sample every this long [tU]; 0: `samples` over the run
  std::size_t samples = kDefaultSamples;
  Method method = Method::adaptive;
  double stepsPerPeriod = kMinStepsPerPeriod;  // fixed: steps per shortest circle period, at least
  double energyBound = 0.0;                    // 0: the method's own (kFixedBound, kAdaptiveBound)
  unsigned threads = 0;                        // 0: one per core the process may run on
  Lanes lanes = snapshot::widest_lanes();
  double costCap = kCostCapSeconds;
  bool beyondCap = false;  // run however long the estimate
  std::size_t bins = 480;  // time bins of each circle's departure envelope (the picture)
};

// Why a forecast did not run.
enum class NotRun {
  none,          // it ran
  notFinite,     // the snapshot holds values that are not numbers, or too large to work with
  outOfRange,    // its distances or masses lie beyond what the integration can take (snapshot/force_range.hpp)
  noCircle,      // it has no circle of charges to follow
  noneTurns,     // no circle has a finite period
  circle1Still,  // circle 1 does not turn, so its orbits cannot measure the run: give Options::until
  noLength,      // the run has no length
  tooManySteps,  // it would take more than kMostSteps steps
  tooManySamples,  // it would take more than kMostSteps sampling intervals
  beyondCap,     // its estimated time (Forecast::cost) is beyond Options::costCap
};

// Whether the forecast was not run as asked (a length, sampling or cost it cannot take), rather
// than for what the snapshot is: a caller refuses the request.
inline bool refused(NotRun why) {
  return why == NotRun::noLength || why == NotRun::tooManySteps || why == NotRun::tooManySamples ||
         why == NotRun::beyondCap;
}

// How long a forecast will take, before it runs.
struct Cost {
  std::uint64_t steps = 0;
  std::uint64_t evaluations = 0;  // force evaluations, each over every pair
  std::uint64_t pairTerms = 0;
  double seconds = 0.0;           // estimated on this machine, from a few timed evaluations
};

}  // namespace forecast
