#pragma once
// The forecast in ringinspect's table: how it was integrated and how accurately, each circle's
// swing, slip and first departures, its kind of motion beside its linear estimate, what the
// system became, the linear modes of a lone circle, with an ensemble how far its runs spread,
// and the verdict last (the ensemble's, when there is one).
#include <ostream>

#include "forecast/ensemble.hpp"
#include "forecast/forecast.hpp"

namespace ringinspect {

void write_forecast_text(std::ostream& out, const forecast::Forecast& f, const forecast::Ensemble* e = nullptr);

// The ensemble's part (ensemble_text.cpp).
void write_ensemble_text(std::ostream& out, const forecast::Ensemble& e);

}  // namespace ringinspect
