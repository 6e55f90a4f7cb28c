#pragma once
// Where the parts of the forecast's picture go, in points, for a width and a font size: the title
// and the verdict above the plot, the key beside it where that leaves the plot room (under it in
// columns otherwise), the notes under both; the plot's height last.
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "forecast/forecast.hpp"
#include "inspect/painter.hpp"
#include "inspect/picture_options.hpp"

namespace ringinspect {

// The size without options, in pixels (points in PDF and SVG).
inline constexpr double kForecastWidth = 1200.0;
inline constexpr double kForecastHeight = 760.0;

// Up to this many circles each has a line style and a row of the key of its own; more get a
// colour ramp and a bar instead.
inline constexpr std::size_t kNamedCircles = 2 * inspect::paint::kDistinctLines;
// The key's line sample, in units of the picture's smallest text.
inline constexpr double kKeySample = 2.6;

// Where the parts go, in points, for a width and a font size; the plot's height last.
struct ForecastFrame {
  double width = 0.0, height = 0.0;
  double font = 12.0;  // the smallest text, F
  double line = 1.0;   // line widths in proportion to the text (1 at 12 points)
  double margin = 0.0;
  bool legend = true;
  std::vector<std::string> title;  // lines
  double titleBaseline = 0.0, verdictBaseline = 0.0;
  std::vector<std::string> verdict;  // lines
  double axisTitleBaseline = 0.0;
  double left = 0.0, top = 0.0, plotWidth = 0.0, plotHeight = 0.0;
  bool keyBeside = true;
  double keyLeft = 0.0, keyTop = 0.0, keyColumn = 0.0;
  std::size_t keyColumns = 1;
  double keyHeight = 0.0;
  std::vector<std::string> notes;  // lines
  double notesTop = 0.0;
};

// Circle c of n as the key names it: "circle 3", or "3" among more circles than line styles.
std::string circle_name(std::size_t c, std::size_t n);

// The frame of the picture; an error when a height was asked for that leaves no room.
std::variant<ForecastFrame, std::string> lay_out_forecast(const inspect::PictureOptions& options,
                                                          inspect::paint::TextMeasure& measure, const std::string& name,
                                                          const forecast::Forecast& f,
                                                          const std::vector<std::string>& tickLabels);

}  // namespace ringinspect
