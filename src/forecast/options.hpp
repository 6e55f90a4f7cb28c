#pragma once
// What a forecast is asked to do, what it will cost before it runs, its budget, and why it may
// not run.
#include <cstddef>
#include <cstdint>

#include "snapshot/lanes.hpp"

namespace forecast {

using snapshot::Lanes;

inline constexpr double kDefaultOrbits = 10.0;
inline constexpr double kMinStepsPerPeriod = 1000.0;
inline constexpr std::size_t kDefaultSamples = 100;
// A forecast's budget: the work it may spend, in pair terms, before it stops and says so. Its cost
// is estimated from its start, as the circles turn; where they break up and charges pass close to
// each other, the adaptive step shortens (to a millionth of its length and less) and the run costs
// more. It follows them until it has spent twice its estimate (kBudgetFactor; kLeastBudget at the
// least), or what this machine sums in Options::budgetSeconds if that is less: so a forecast takes
// at most about a minute here unless asked for more (Options::budgetSeconds) or for no budget at all
// (Options::unlimited). The fixed step's cost is known before it starts and never passes it.
inline constexpr double kBudgetSeconds = 60.0;
inline constexpr double kBudgetFactor = 2.0;
// The integration is given this share of the time, the check, the estimate and the files the rest.
inline constexpr double kBudgetShare = 0.9;
inline constexpr double kLeastBudget = 1e10;  // pair terms, a few seconds of one core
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
  double budgetSeconds = kBudgetSeconds;  // the budget is at most what this machine sums in this time
  bool unlimited = false;                 // no budget: follow the run to its end however long it takes
  // The budget itself, in pair terms, whatever the estimate (0: from the estimate and the time): a
  // run given the budget of another spends the same work, on any machine.
  std::uint64_t budgetPairTerms = 0;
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
};

// Whether the forecast was not run as asked (a length, sampling or cost it cannot take), rather
// than for what the snapshot is: a caller refuses the request.
inline bool refused(NotRun why) {
  return why == NotRun::noLength || why == NotRun::tooManySteps || why == NotRun::tooManySamples;
}

// What set a forecast's budget: twice its estimate, the time it may take here, the caller's own
// (Options::budgetPairTerms); or no budget (Options::unlimited).
enum class Budget { estimate, time, given, none };

// How long a forecast will take, estimated before it runs from its start (the adaptive step's
// from its first steps: as long as the circles hold), and the most it may spend.
struct Cost {
  std::uint64_t steps = 0;
  std::uint64_t evaluations = 0;  // force evaluations, each over every pair
  std::uint64_t pairTerms = 0;
  double seconds = 0.0;           // estimated on this machine, from a few timed evaluations
  double rate = 0.0;              // pair terms per second, as timed
  std::uint64_t budget = 0;       // pair terms the run may spend; 0: no budget (Budget::none)
  Budget budgetBy = Budget::none;
  double budget_seconds() const { return rate > 0.0 ? static_cast<double>(budget) / rate : 0.0; }
};

// The budget of a run that will cost `c` (its estimate and rate), as `o` asks for it.
void set_budget(Cost& c, const Options& o);

}  // namespace forecast
