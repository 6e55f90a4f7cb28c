#pragma once
// The forecast as the "forecast" object of ringinspect's JSON document (docs/ringinspect.md
// lists its fields). Values that are not finite numbers are written as null.
#include <nlohmann/json.hpp>

#include "forecast/forecast.hpp"

namespace inspect {

nlohmann::ordered_json forecast_json(const forecast::Forecast& f);

}  // namespace inspect
