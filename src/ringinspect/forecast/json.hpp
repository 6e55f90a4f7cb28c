#pragma once
// The forecast's object in ringinspect's JSON document (docs/ringinspect.md, "Its JSON fields"):
// how it ran, its verdict as data, each circle's record, kind of motion, linear estimate and
// fate, what the system became, the linear modes of a lone circle, and an ensemble's spread.
// Built apart from the rest of the document (json.cpp), as the other outputs of the forecast
// are.
#include <nlohmann/json_fwd.hpp>

#include "forecast/ensemble.hpp"
#include "forecast/forecast.hpp"

namespace ringinspect {

// With `e`, the ensemble goes in as the field "ensemble".
nlohmann::ordered_json forecast_json(const forecast::Forecast& f, const forecast::Ensemble* e = nullptr);

}  // namespace ringinspect
