#pragma once
// The steps of a forecast, planned before it starts, and what they will cost. The fixed step is
// at most the shortest circle period over Options::stepsPerPeriod, shortened so that a whole
// number of steps fills each sampling interval and the last, shorter, rest of the run; the
// adaptive step ends on every sampling time too.
#include <cstdint>

#include "forecast/options.hpp"
#include "forecast/team.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace forecast {

// The charges' angles are looked at this many times per shortest period at least.
inline constexpr double kPhaseLooksPerPeriod = 125.0;

// `intervals` sampling intervals of `perInterval` steps each, then the rest of the run in
// `restSteps` steps.
struct Schedule {
  double until = 0.0, every = 0.0, step = 0.0, shortest = 0.0;
  std::uint64_t intervals = 0, perInterval = 0, restSteps = 0;
  double rest = 0.0;
  std::uint64_t steps() const { return intervals * perInterval + restSteps; }
};

// Sets `s` for the run `o` asks for; why it cannot, or NotRun::none.
NotRun plan(const snapshot::Diagnostics& d, const Options& o, Schedule& s);

// The cost of the run, its time from a few evaluations timed on the team the run will use. The
// adaptive step's count is estimated from its first steps over the innermost particles: the
// start's; close passes later make it longer.
Cost cost_of(const snapshot::Snapshot& snap, const Schedule& s, Team& team, const Options& o);

}  // namespace forecast
