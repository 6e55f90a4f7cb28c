#pragma once
// The forecast in ringinspect's table: how it was integrated and how accurately, each circle's
// swing, slip and first departures, the linear modes of a lone circle, and the verdict last.
#include <ostream>

#include "forecast/forecast.hpp"

namespace ringinspect {

void write_forecast_text(std::ostream& out, const forecast::Forecast& f);

}  // namespace ringinspect
