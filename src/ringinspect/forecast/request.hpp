#pragma once
// The forecast as ringinspect asks for it: the options of its command line turned into the
// forecast's own, and the help text's paragraph about them.
#include <optional>
#include <string>

#include "forecast/forecast.hpp"
#include "inspect/forecast_request.hpp"

namespace inspect {

// Why the request cannot be run as given (a value below the forecast's least), if it cannot.
std::optional<std::string> forecast_request_error(const ForecastRequest& r);

forecast::Options forecast_options(const ForecastRequest& r);

std::string forecast_help();

}  // namespace inspect
