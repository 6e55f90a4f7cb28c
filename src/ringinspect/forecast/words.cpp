#include "ringinspect/forecast/words.hpp"

#include <cmath>
#include <cstdio>

namespace ringinspect {

std::string short_number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

std::string duration_text(double seconds) {
  if (seconds < 120.0) return short_number(std::ceil(seconds)) + " s";
  if (seconds < 7200.0) return short_number(std::ceil(seconds / 60.0)) + " minutes";
  if (seconds < 2.0 * 86400.0) return short_number(std::ceil(seconds / 360.0) / 10.0) + " hours";
  return short_number(std::ceil(seconds / 8640.0) / 10.0) + " days";
}

std::string verdict_text(const forecast::Forecast& f) {
  static_assert(forecast::kLevels[forecast::kVerdictLevel] == 1e-3, "the verdict's words name 1e-3");
  if (!f.ran) return "forecast: not run: " + not_run_text(f);
  const std::size_t j = f.departing();
  if (j == 0) {
    return "forecast: holds within 1e-3 for at least " + short_number(f.orbits_of_circle1(f.reached)) +
           " orbits of circle 1";
  }
  const double t = f.departs_at();
  return "forecast: circle " + std::to_string(j) + " departs by 1e-3 after t = " + short_number(t) + " tU (" +
         short_number(f.orbits_of_circle1(t)) + " orbits of circle 1)";
}

std::string not_run_text(const forecast::Forecast& f) {
  using forecast::NotRun;
  switch (f.notRun) {
    case NotRun::notFinite:
      return "the snapshot holds values that are not numbers";
    case NotRun::noCircle:
      return "the snapshot has no circle of charges to follow";
    case NotRun::noneTurns:
      return "no circle turns: none has a finite period";
    case NotRun::circle1Still:
      return "circle 1 does not turn, so its orbits cannot measure the forecast: give its length in tU";
    case NotRun::noLength:
      return "the run has no length";
    case NotRun::tooManySteps:
      return "it would take more than " + short_number(forecast::kMostSteps) + " steps";
    case NotRun::beyondCap:
      return "it would take about " + duration_text(f.cost.seconds) + " here (" + std::to_string(f.cost.steps) +
             " steps of " + std::to_string(f.particles) + " particles, " +
             short_number(static_cast<double>(f.cost.pairTerms)) + " pair terms), more than the " +
             duration_text(f.costCap) + " a forecast may take unless asked for";
    case NotRun::none:
      break;
  }
  return "";
}

std::string no_modes_text(const forecast::ModesOrWhy& m) {
  using forecast::NoModes;
  switch (m.why) {
    case NoModes::twoBody:
      return "a single charge and the body make a two-body orbit: it has no ring modes";
    case NoModes::tooManyCharges:
      return "more than " + std::to_string(forecast::kModesLimit) + " charges on the circle";
    case NoModes::massless:
      return "the charges have no mass, no charge or no radius";
    case NoModes::notBound:
      return "the circle is not bound: the other charges push harder than the body pulls";
    case NoModes::beyondRange:
      return "the circle's rates are beyond the range of double precision";
    case NoModes::eigenproblem:
      return "the eigenvalues of the in-plane block of wave k = " + std::to_string(m.k) +
             (m.info > 0 ? " did not converge" : " could not be sought: it holds a NaN") + " (LAPACK zgeev info " +
             std::to_string(m.info) + ")";
    case NoModes::notOneCircle:
      return "the snapshot is not one circle of charges";
    case NoModes::unequalCharges:
      return "the charges of the circle differ in mass or charge";
    case NoModes::none:
      break;
  }
  return "";
}

}  // namespace ringinspect
