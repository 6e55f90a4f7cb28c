#include "ringinspect/forecast/request.hpp"

namespace inspect {

std::optional<std::string> forecast_request_error(const ForecastRequest& r) {
  if (r.stepsPerPeriod > 0.0 && r.stepsPerPeriod < forecast::kMinStepsPerPeriod) {
    return "--steps: at least " + forecast::short_number(forecast::kMinStepsPerPeriod) +
           " steps per shortest circle period";
  }
  return std::nullopt;
}

forecast::Options forecast_options(const ForecastRequest& r) {
  forecast::Options o;
  if (r.orbits > 0.0) o.orbits = r.orbits;
  o.until = r.until;
  o.every = r.every;
  if (r.samples > 0) o.samples = r.samples;
  if (r.stepsPerPeriod > 0.0) o.stepsPerPeriod = r.stepsPerPeriod;
  o.beyondCap = r.beyondCap;
  o.progress = true;
  return o;
}

std::string forecast_help() {
  using forecast::short_number;
  return "\n"
         "Forecast: the check describes the start, t = 0. --forecast integrates the snapshot\n"
         "as it stands (every pair force summed, a fourth-order symplectic integrator, steps\n"
         "of at most 1/" + short_number(forecast::kMinStepsPerPeriod) + " of the shortest circle period) and says how long each\n"
         "circle holds: its radius swing, phase slip and the first times it departs from its\n"
         "start circle by 1e-6, 1e-3 and 10 %; for one circle also its linear modes. The last\n"
         "line is the verdict, \"forecast: holds within 1e-3 for at least N orbits of circle 1\"\n"
         "or \"forecast: circle J departs by 1e-3 after t = T tU (X orbits of circle 1)\".\n"
         "\n"
         "  --forecast [ORBITS]   follow ORBITS orbits of circle 1 (default " + short_number(forecast::kDefaultOrbits) + ")\n"
         "  --until T             follow T tU instead\n"
         "  --every T             with --csv: a sample every T tU (default: " + short_number(static_cast<double>(forecast::kDefaultSamples)) + " samples)\n"
         "  --samples N           with --csv: N equal sampling intervals over the run\n"
         "  --steps N             N steps per shortest circle period (at least " + short_number(forecast::kMinStepsPerPeriod) + ")\n"
         "  --long                run a forecast estimated to take more than " + short_number(forecast::kCostCapSeconds) + " s\n"
         "  --forecast-plot FILE  draw each circle's departure against time (SVG, PNG, PDF)\n"
         "\n"
         "With --csv the forecast's time series replaces the per-circle table. A departing\n"
         "circle is physics, not a fault of the snapshot: the exit status stays the check's;\n"
         "a forecast refused for its estimated time ends with status 2.\n";
}

}  // namespace inspect
