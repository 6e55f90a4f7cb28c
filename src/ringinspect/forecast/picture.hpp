#pragma once
// The forecast's picture: each circle's departure from its start circle against time, on a
// logarithmic scale, with the levels 1e-6, 1e-3 and 10 % and the verdict; drawn with the
// inspector's painter over cairo and written as ringinspect writes its pictures (complete, or
// not at all).
#include <optional>
#include <string>

#include "forecast/forecast.hpp"
#include "inspect/picture_file.hpp"

namespace ringinspect {

inline constexpr double kForecastWidth = 1200.0;
inline constexpr double kForecastHeight = 760.0;

// Nothing when the picture is complete in `path`; otherwise why not.
std::optional<std::string> write_forecast_picture(const std::string& path, inspect::PictureFormat format,
                                                  const std::string& snapshotName, const forecast::Forecast& f);

}  // namespace ringinspect
