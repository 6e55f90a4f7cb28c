#pragma once
// The forecast's result in words, as every output of ringinspect says it: the verdict, why a
// forecast did not run, why a circle has no linear modes, and the numbers in them.
#include <string>

#include "forecast/forecast.hpp"

namespace ringinspect {

// A number in at most four significant digits, as the verdict shows it ("10", "3.256").
std::string short_number(double v);

// "45 s", "16 minutes", "3.5 hours", "2.1 days".
std::string duration_text(double seconds);

// "forecast: holds within 1e-3 for at least N orbits of circle 1",
// "forecast: circle J departs by 1e-3 after t = T tU (X orbits of circle 1)", or
// "forecast: not run: " and why.
std::string verdict_text(const forecast::Forecast& f);

// Why the forecast did not run ("the snapshot has no circle of charges to follow").
std::string not_run_text(const forecast::Forecast& f);

// Why there are no linear modes ("the circle is not bound: ...").
std::string no_modes_text(const forecast::ModesOrWhy& m);

}  // namespace ringinspect
