#pragma once
// The forecast's time series as comma-separated values, one line per circle at every sample:
//   time_tU,orbits_circle1,circle,departure,radius_min_lU,radius_max_lU,height,phase_slip_rad
// written as the forecast runs, so that a long forecast needs no memory for it. Reals have 17
// significant digits, the times 15 (they are whole multiples of the sampling interval).
#include <functional>
#include <ostream>
#include <vector>

#include "forecast/forecast.hpp"

namespace ringinspect {

class ForecastCsv {
 public:
  // Writes the header line.
  ForecastCsv(std::ostream& out, const snapshot::Diagnostics& d);
  // The sample callback for forecast::run_forecast.
  std::function<void(const forecast::Sample&)> sink();

 private:
  std::ostream& out_;
  std::vector<double> radius_;
  double period1_;
};

}  // namespace ringinspect
