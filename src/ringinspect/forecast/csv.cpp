/*
 * Writes forecast samples as CSV, a row for each circle of each sample: the constructor keeps the
 * radii and the first circle's period and writes the header, and the function from sink() adds the
 * rows.
 */
#include "ringinspect/forecast/csv.hpp"

#include <cstdio>
#include <string>

namespace ringinspect {

namespace {

// 17 significant digits let a double be read back unchanged.
std::string real(double v, int digits = 17) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

}  // namespace

ForecastCsv::ForecastCsv(std::ostream& out, const snapshot::Diagnostics& d)
    : out_(out), period1_(d.circles.empty() ? 0.0 : d.circles[0].period) {
  for (const snapshot::CircleReport& c : d.circles) radius_.push_back(c.radius);
  out_ << "time_tU,orbits_circle1,circle,departure,radius_min_lU,radius_max_lU,height,phase_slip_rad\n";
}

std::function<void(const forecast::Sample&)> ForecastCsv::sink() {
  // Captures `this`, so the ForecastCsv and its stream must outlive the returned function.
  return [this](const forecast::Sample& sample) {
    const double t = sample.t;
    const std::vector<forecast::CircleNow>& circles = sample.circles;
    // The sampling times are whole multiples of the interval: 15 digits show them as such.
    const std::string time = real(t, 15) + ',' + real(t / period1_) + ',';
    for (std::size_t c = 0; c < circles.size(); ++c) {
      const forecast::CircleNow& n = circles[c];
      // `low` and `high` are relative to the starting radius: radius 2 with low -0.01 gives 1.98.
      out_ << time << c + 1 << ',' << real(n.departure) << ',' << real(radius_[c] * (1.0 + n.low)) << ','
           << real(radius_[c] * (1.0 + n.high)) << ',' << real(n.height) << ',' << real(n.slip) << '\n';
    }
  };
}

}  // namespace ringinspect
