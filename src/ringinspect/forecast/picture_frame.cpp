/*
 * Computes where everything in the forecast's picture goes, without drawing anything. It works
 * down the page from the titles to the notes and settles widths before heights, because wrapped
 * text needs a width before its lines can be counted. The plot gets the height that the other
 * parts leave, or sets the picture's height where none was asked for. Lengths are mostly multiples
 * of the font size, so the layout scales with it. The result is a frame that the drawing code
 * follows, or a message when the height asked for is too small.
 */
#include "ringinspect/forecast/picture_frame.hpp"

#include <algorithm>
#include <cstdio>

#include "ringinspect/forecast/words.hpp"
#include "snapshot/text_form.hpp"

namespace ringinspect {

namespace {

namespace paint = inspect::paint;

// In units of the picture's smallest text F: the least plot, and the least beside the key.
constexpr double kSmallestPlot = 8.0;
// At a font of 10 the key goes beside the plot only if that leaves the plot at least 250 wide.
constexpr double kNarrowestPlot = 25.0;

// The pattern must take exactly one double. A result longer than 95 characters is cut.
std::string text(const char* pattern, double v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, pattern, v);
  return buf;
}

// Gives two paragraphs, what a departure is and how well the integration held, which the layout
// wraps to the picture's width. The count of stretches is read from the first circle and stands
// for all of them; with no circles it is 0.
std::vector<std::string> note_texts(const forecast::Forecast& f) {
  return {
      "departure: the largest distance of a charge from the circle it started on (its radius about the "
      "central body, in the start plane), relative to that radius; in the plane the relative radius "
      "excursion, out of it the height too. Each line: the largest in each of " +
          std::to_string(f.circles.empty() ? 0 : f.circles[0].record.envelope.size()) + " equal stretches of time.",
      text("Integration: energy kept to %.1e", f.energyDrift) +
          text(", angular momentum to %.1e over every step", f.angularMomentumDrift) +
          text(" (bound %.0e)", f.energyBound) +
          (f.stop != forecast::Stop::none
               ? "; stopped at " + short_number(f.orbits_of_circle1(f.reached)) + " orbits: " + stop_reason(f.stop)
               : std::string()) +
          "; " + std::to_string(f.steps) + " " + method_name(f.method) + text(" steps of at most %.2e tU.", f.step)};
}

}  // namespace

// Takes an index from 0 and shows it from 1. The layout measures these names and the key draws
// them, so both must use this function.
std::string circle_name(std::size_t c, std::size_t n) {
  return n <= paint::kDistinctLines ? "circle " + std::to_string(c + 1) : std::to_string(c + 1);
}

std::variant<ForecastFrame, std::string> lay_out_forecast(const inspect::PictureOptions& options,
                                                          paint::TextMeasure& measure, const std::string& name,
                                                          const forecast::Forecast& f,
                                                          const std::vector<std::string>& tickLabels) {
  ForecastFrame r;
  const bool defaultSize = !options.sizeGiven;
  r.width = defaultSize ? kForecastWidth : options.width;
  // Without a font size, text is a hundredth of the width but no less than the least font: a width
  // of 1200 gives 12.
  const double F = options.fontSize > 0.0 ? options.fontSize : std::max(inspect::kLeastFont, r.width / 100.0);
  r.font = F;
  r.line = F / 12.0;
  r.margin = std::max(1.6 * F, 0.017 * r.width);
  r.legend = options.legend;
  const double inner = r.width - 2.0 * r.margin;
  // y is the running top of the free space; each block sets its baseline from it and then moves it
  // down by the block's height.
  double y = r.margin;
  if (r.legend) {
    r.title = paint::wrap(measure, "ringinspect forecast: " + snapshot::valid_utf8(name), 1.67 * F, true, inner);
    r.titleBaseline = y + 1.67 * F;
    y += static_cast<double>(r.title.size()) * 1.3 * 1.67 * F;
    r.verdict = paint::wrap(measure, verdict_text(f), 1.17 * F, false, inner);
    r.verdictBaseline = y + 1.17 * F;
    y += static_cast<double>(r.verdict.size()) * 1.3 * 1.17 * F + 0.6 * F;
  }
  r.axisTitleBaseline = y + 1.08 * F;
  y += 1.3 * 1.08 * F + 0.9 * F;
  r.top = y;

  double labels = 0.0;
  for (const std::string& l : tickLabels) labels = std::max(labels, measure.width(l, F));
  r.left = r.margin + labels + 0.8 * F;
  // The key beside the plot where that leaves the plot room, else under it in columns.
  const std::size_t n = f.circles.size();
  // Ends up as the width of the widest key entry, including the heading and the "broken up" dot,
  // so that all columns can share one width.
  double entry = measure.width("circles", 1.08 * F, true);
  if (n <= kNamedCircles) {
    for (std::size_t c = 0; c < n; ++c) {
      entry = std::max(entry, kKeySample * F + 0.6 * F + measure.width(circle_name(c, n), F));
    }
  } else {
    entry = std::max(entry, 1.4 * F + 0.6 * F + measure.width("circle " + std::to_string(n), F));
  }
  entry = std::max(entry, 1.8 * F + measure.width("broken up", F));
  const double rowHeight = 1.55 * F;
  const double rampHeight = 16.0 * F;
  // What is left of the inner width after the tick labels, the key and a gap of two font sizes has
  // to hold the narrowest plot.
  r.keyBeside = inner - (r.left - r.margin) - entry - 2.0 * F >= kNarrowestPlot * F;
  r.keyColumn = entry + 1.5 * F;
  // 0 rows means that the circles are shown as a colour ramp and not one by one; the heights below
  // branch on it.
  std::size_t rows = n <= kNamedCircles ? n : 0;
  if (r.keyBeside) {
    r.plotWidth = r.margin + inner - entry - 2.0 * F - r.left;
    r.keyLeft = r.left + r.plotWidth + 2.0 * F;
    r.keyHeight = 1.6 * F + static_cast<double>(rows) * rowHeight + (rows == 0 ? rampHeight + 1.5 * F : 0.0) + 0.4 * F +
                  rowHeight;
  } else {
    r.plotWidth = r.margin + inner - r.left;
    // The last column needs no gap after it, so one gap is added before dividing. With 800 inside,
    // a gap of 15 and columns of 115, 815 / 115 gives 7 columns, where 800 / 115 would give 6. At
    // least one column is kept even if it is wider than the page.
    r.keyColumns = std::max<std::size_t>(1, static_cast<std::size_t>((inner + 1.5 * F) / r.keyColumn));
    const std::size_t entries = (rows == 0 ? 1 : rows) + 1;  // the circles (or the ramp) and the dot
    // Rounds up: 8 entries in 3 columns take 3 rows.
    const std::size_t keyRows = (entries + r.keyColumns - 1) / r.keyColumns;
    r.keyHeight = 1.6 * F + static_cast<double>(keyRows) * rowHeight + (rows == 0 ? 1.5 * F : 0.0);
  }
  const double below = 3.6 * F;  // tick labels and the axis's title
  double notesHeight = 0.0;
  if (r.legend) {
    for (const std::string& note : note_texts(f)) {
      for (std::string& line : paint::wrap(measure, note, F, false, inner)) r.notes.push_back(std::move(line));
    }
    notesHeight = 0.8 * F + static_cast<double>(r.notes.size()) * 1.35 * F;
  }
  const double keyUnder = r.keyBeside ? 0.0 : 0.8 * F + r.keyHeight;
  // The height of everything except the plot; in each branch below, the picture's height is this
  // plus the plot's height.
  const double fixed = (r.top - 0.0) + below + keyUnder + notesHeight + r.margin;
  if (defaultSize) {
    r.height = kForecastHeight;
    // At the default size the height is a wish: if the fixed parts leave less than the smallest
    // plot, the picture grows instead of failing.
    r.plotHeight = std::max(kSmallestPlot * F, r.height - fixed);
    r.height = fixed + r.plotHeight;
  } else if (options.height > 0.0) {
    r.height = options.height;
    r.plotHeight = r.height - fixed;
    // A height the user gave is kept exactly, so too little room is an error, and the message
    // names the least height that would do.
    if (r.plotHeight < kSmallestPlot * F) {
      char least[32];
      std::snprintf(least, sizeof least, "%.0f", fixed + kSmallestPlot * F);
      char asked[32];
      std::snprintf(asked, sizeof asked, "%.0f", r.height);
      return std::string("a height of ") + asked + " points leaves no room for the plot (" + least +
             " at the least at this width and font size): give a larger height, leave the height out, "
             "or use --no-legend or a smaller --font-size";
    }
  } else {
    // With only a width given, the plot is 0.62 times as high as wide, 620 for 1000, or taller
    // where the key beside it needs more.
    r.plotHeight = 0.62 * r.plotWidth;
    if (r.keyBeside) r.plotHeight = std::max(r.plotHeight, r.keyHeight);
    r.height = fixed + r.plotHeight;
  }
  if (r.keyBeside) {
    r.keyTop = r.top;
  } else {
    // The key under the plot starts at the page margin, not at the plot's left edge, since its
    // columns were counted over the full inner width.
    r.keyLeft = r.margin;
    r.keyTop = r.top + r.plotHeight + below + 0.8 * F;
  }
  r.notesTop = r.top + r.plotHeight + below + keyUnder + 0.8 * F;
  return r;
}

}  // namespace ringinspect
