#pragma once
// The forecast's picture: each circle's departure from its start circle against time, on a
// logarithmic scale, with the levels 1e-6, 1e-3 and 10 % and the verdict; drawn with the
// inspector's painters (cairo for PNG and PDF, SVG written directly) and written as ringinspect writes its pictures
// (complete, or not at all).
#include <optional>
#include <string>

#include "forecast/forecast.hpp"
#include "inspect/picture_file.hpp"
#include "inspect/picture_options.hpp"
#include "ringinspect/forecast/picture_frame.hpp"

namespace ringinspect {

// Nothing when the picture is complete in `path`; otherwise why not. The picture takes the
// same options as the snapshot's (its size, text size, pixel density, legend; not its panels):
// without a size it is kForecastWidth by kForecastHeight.
std::optional<std::string> write_forecast_picture(const std::string& path, inspect::PictureFormat format,
                                                  const std::string& snapshotName, const forecast::Forecast& f,
                                                  const inspect::PictureOptions& options = {});

}  // namespace ringinspect
