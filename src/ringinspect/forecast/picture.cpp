/*
 * Plots how far each circle departs from its start, on a logarithmic scale against time, and
 * writes the result as SVG or through cairo. The entry point picks the range of decades from the
 * data, builds their labels, has the layout computed, and starts writing only when the layout has
 * succeeded. One drawing routine serves every format, so a change there shows in all of them. It
 * paints from back to front: titles, axes and grid, level lines, the clipped curves, then the key
 * and the notes. The helpers share the computed frame and the axes' mapping from data to picture
 * points, and change neither.
 */
#include "ringinspect/forecast/picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "inspect/painter.hpp"
#include "ringinspect/forecast/picture_frame.hpp"
#include "ringinspect/forecast/words.hpp"
#include "snapshot/text_form.hpp"

namespace ringinspect {

namespace {

using inspect::Point;
using inspect::paint::Anchor;
using inspect::paint::Colour;
using inspect::paint::Painter;
namespace paint = inspect::paint;

constexpr double kFloor = 1e-17;  // departures below are drawn at the bottom

// Circle i of n on a ramp from blue through green to orange and red, for more circles than
// line styles tell apart.
Colour ramp(std::size_t i, std::size_t n) {
  static const Colour stops[] = {paint::hex(0x1f5fbf), paint::hex(0x1a9a8a), paint::hex(0x6aa84f), paint::hex(0xe69138),
                                 paint::hex(0xcc2222)};
  // Places the circle between 0 and 4 on the five colours. Circle index 30 of 101 gives 1.2, which
  // is a fifth of the way from the second colour to the third. A lone circle takes 0, which avoids
  // dividing by n - 1 = 0.
  double at = n <= 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1) * 4.0;
  // The last circle lands on exactly 4; holding k at 3 keeps k + 1 inside the table, and u = 1
  // then gives the last colour.
  std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(at), 3);
  double u = at - static_cast<double>(k);
  const Colour& a = stops[k];
  const Colour& b = stops[k + 1];
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, 1.0};
}

// Curves, dots and key entries all take their style from here, so a circle looks the same in the
// plot and in the key.
paint::LineStyle style_of(std::size_t i, std::size_t n) {
  if (n <= kNamedCircles) return paint::line_style(i);
  return {ramp(i, n), paint::Dash::solid};
}

// A round step for about `count` ticks over `span`.
double tick_step(double span, double count) {
  // The span must be above zero, since its logarithm gives the decade. A span of 37 for 10 ticks
  // gives raw 3.7 and decade 1; the first multiple not below 3.7 is 5, so there will be fewer
  // ticks than asked for, not more.
  double raw = span / count;
  double decade = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * decade >= raw) return m * decade;
  }
  return 10.0 * decade;
}

// Maps a time in orbits and a departure to a point of the picture. Picture y grows downwards, so
// the highest decade is at the top: with decades -8 to 0, a departure of 1e-3 lies 3/8 of the
// plot's height below it. The frame is borrowed and must outlive this object.
struct Axes {
  const ForecastFrame* frame;
  double orbits;  // right end, in orbits of circle 1
  double lowDecade, highDecade;
  Point at(double orbits_, double departure) const {
    // Zero has no finite logarithm, so the departure is raised to the floor first; the clamp then
    // puts anything beyond the decades shown on the plot's edge.
    double y = std::log10(std::max(departure, kFloor));
    y = std::clamp(y, lowDecade, highDecade);
    return {frame->left + orbits_ / orbits * frame->plotWidth,
            frame->top + (highDecade - y) / (highDecade - lowDecade) * frame->plotHeight};
  }
};

void frame(Painter& p, const Axes& a, const std::vector<std::string>& tickLabels, double period1) {
  const ForecastFrame& r = *a.frame;
  const double F = r.font;
  // With the legend the plot is a filled box with a border; without it just the bottom and left
  // axes are drawn.
  if (r.legend) {
    p.box(r.left, r.top, r.plotWidth, r.plotHeight, 0.0, paint::hex(0xfbfbfd), paint::hex(0xc9c9d3), r.line);
  } else {
    p.line({r.left, r.top + r.plotHeight}, {r.left + r.plotWidth, r.top + r.plotHeight}, paint::kGrey, r.line);
    p.line({r.left, r.top}, {r.left, r.top + r.plotHeight}, paint::kGrey, r.line);
  }
  // For example, 17 decades at a font of 10 in a plot 200 high need 272 for their labels, so every
  // second decade is labelled.
  const int decades = static_cast<int>(a.highDecade - a.lowDecade);
  // Every decade labelled where the labels keep apart, every second (or more) otherwise.
  const int every = std::max(1, static_cast<int>(std::ceil(1.6 * F * decades / r.plotHeight)));
  for (int e = static_cast<int>(a.lowDecade); e <= static_cast<int>(a.highDecade); ++e) {
    Point y = a.at(0.0, std::pow(10.0, e));
    // The end decades coincide with the border or the axis, so they get no grid line.
    if (e > a.lowDecade && e < a.highDecade) {
      p.line({r.left, y.y}, {r.left + r.plotWidth, y.y}, paint::hex(0xe4e4ea), r.line);
    }
    p.line({r.left - 0.35 * F, y.y}, {r.left, y.y}, paint::kGrey, r.line);
    if ((e - static_cast<int>(a.lowDecade)) % every == 0) {
      p.text({r.left - 0.6 * F, y.y + 0.36 * F},
             tickLabels[static_cast<std::size_t>(e - static_cast<int>(a.lowDecade))], F, paint::kGrey, false,
             Anchor::end);
    }
  }
  // Asks for about one tick in every nine font sizes, and two at the least: a plot 900 wide at a
  // font of 10 asks for 10.
  const double step = tick_step(a.orbits, std::max(2.0, r.plotWidth / (9.0 * F)));
  // The steps are added up in floating point; the small allowance keeps the last tick when the sum
  // lands just past the right end.
  for (double o = 0.0; o <= a.orbits * (1.0 + 1e-9); o += step) {
    Point x = a.at(o, std::pow(10.0, a.lowDecade));
    p.line({x.x, r.top + r.plotHeight}, {x.x, r.top + r.plotHeight + 0.4 * F}, paint::kGrey, r.line);
    p.text({x.x, r.top + r.plotHeight + 1.5 * F}, short_number(o), F, paint::kGrey, false, Anchor::middle);
  }
  p.text({r.left + r.plotWidth / 2.0, r.top + r.plotHeight + 3.1 * F},
         "orbits of circle 1 (one orbit = " + short_number(period1) + " tU)", 1.08 * F, paint::kInk, false,
         Anchor::middle);
  p.text({r.margin, r.axisTitleBaseline}, "departure from the start circle, relative to its radius", 1.08 * F,
         paint::kInk);
}

void levels(Painter& p, const Axes& a) {
  const ForecastFrame& r = *a.frame;
  // One name for each entry of forecast::kLevels, in the same order; a level added there needs a
  // name here.
  static const char* const kNames[] = {"10\u207B\u2076", "10\u207B\u00B3", "10 %: broken up"};
  for (std::size_t l = 0; l < forecast::kLevels.size(); ++l) {
    Point y = a.at(0.0, forecast::kLevels[l]);
    // The mapping clamps a level outside the decades shown to the edge, so this test drops those
    // levels as well as any that lie on the edge itself.
    if (y.y <= r.top || y.y >= r.top + r.plotHeight) continue;
    Colour c = l + 1 == forecast::kLevels.size() ? paint::kBadCircle : paint::kGrey;
    p.line({r.left, y.y}, {r.left + r.plotWidth, y.y}, c, 1.2 * r.line, 0.5 * r.font);
    p.text({r.left + r.plotWidth - 0.5 * r.font, y.y - 0.42 * r.font}, kNames[l], r.font, c, false, Anchor::end, true);
  }
}

void curves(Painter& p, const Axes& a, const forecast::Forecast& f) {
  const ForecastFrame& r = *a.frame;
  const std::size_t n = f.circles.size();
  // Lines get thinner as circles get more numerous, with a lower limit on the base width so that
  // they stay visible at small fonts.
  const double width = (n > 50 ? 0.8 : n > 10 ? 1.2 : 1.8) * std::max(r.line, 0.6);
  for (std::size_t c = n; c-- > 0;) {  // circle 1 on top
    const forecast::CircleRecord& rec = f.circles[c].record;
    const std::size_t bins = rec.envelope.size();
    std::vector<Point> points;
    for (std::size_t b = 0; b < bins; ++b) {
      // A stretch is drawn at its middle: with 100 stretches over a time of 50, the first is at
      // 0.25. The stretches divide the time asked for, not the time reached, hence the stop at
      // f.reached.
      double t = (static_cast<double>(b) + 0.5) / static_cast<double>(bins) * f.until;
      if (t > f.reached) break;
      if (rec.envelope[b] < 0.0f) continue;  // no step fell into this stretch
      points.push_back(a.at(f.orbits_of_circle1(t), rec.envelope[b]));
    }
    const paint::LineStyle style = style_of(c, n);
    p.polyline(points, style, width);
    const double t = f.circles[c].motion.brokenUpAt;
    // The dot sits on the break-up level at the recorded time, so it can lie slightly off the
    // curve, which shows the largest value of a whole stretch.
    if (t >= 0.0) p.fill_circle(a.at(f.orbits_of_circle1(t), forecast::kBrokenUp), 0.3 * r.font, style.colour);
  }
}

// The length of a key's line sample at most `room` long that ends with a whole dash.
double sample_length(const paint::LineStyle& style, double width, double room) {
  const std::vector<double> dashes = paint::dash_lengths(style.dash, width);
  if (dashes.empty()) return room;
  double period = 0.0;
  for (double d : dashes) period += d;
  const double gap = dashes.back();
  // Takes the last length as the gap. With a period of 10, a gap of 4 and room for 32, (32 + 4) /
  // 10 rounds down to 3 periods, and 30 - 4 = 26 ends on a dash. One period without its gap is the
  // least, even where the room is smaller.
  return std::max(period - gap, std::floor((room + gap) / period) * period - gap);
}

// Draws into the space that lay_out_forecast set aside. The row height, the ramp's height and the
// sample's width are repeated there, so a change here has to be made there too.
void key(Painter& p, const ForecastFrame& r, const forecast::Forecast& f) {
  const std::size_t n = f.circles.size();
  const double F = r.font;
  const double rowHeight = 1.55 * F;
  const double lineWidth = 2.0 * std::max(r.line, 0.6);
  p.text({r.keyLeft, r.keyTop + 1.08 * F}, "circles", 1.08 * F, paint::kInk, true);
  std::size_t slot = 0;  // entries placed, row by row across the columns
  auto place = [&]() {
    // Beside the plot the entries run down one column; under it they fill rows from left to right,
    // so slot 4 with 3 columns goes to the second column of the second row.
    const std::size_t column = r.keyBeside ? 0 : slot % r.keyColumns;
    const std::size_t row = r.keyBeside ? slot : slot / r.keyColumns;
    ++slot;
    return Point{r.keyLeft + static_cast<double>(column) * r.keyColumn,
                 r.keyTop + 1.6 * F + static_cast<double>(row + 1) * rowHeight - 0.35 * F};
  };
  if (n <= kNamedCircles) {
    for (std::size_t c = 0; c < n; ++c) {
      Point at = place();
      const paint::LineStyle style = style_of(c, n);
      p.polyline({{at.x, at.y - 0.35 * F}, {at.x + sample_length(style, lineWidth, kKeySample * F), at.y - 0.35 * F}},
                 style, lineWidth);
      p.text({at.x + kKeySample * F + 0.6 * F, at.y}, circle_name(c, n), F, paint::kInk);
    }
  } else {
    Point at = place();
    const double height = r.keyBeside ? 16.0 * F : 1.2 * F;
    const double top = r.keyBeside ? at.y - 0.9 * F : at.y - 0.9 * F;
    // Draws the ramp as 100 strokes, each in the colour of the nearest circle. A stroke is 1/80 of
    // the length thick while the spacing is 1/99, so they overlap and leave no gaps.
    for (int i = 0; i < 100; ++i) {
      double u = i / 99.0;
      Colour c = ramp(static_cast<std::size_t>(u * static_cast<double>(n - 1) + 0.5), n);
      if (r.keyBeside) {
        p.line({at.x, top + u * height}, {at.x + 1.4 * F, top + u * height}, c, height / 80.0);
      } else {
        p.line({at.x + u * 8.0 * F, top}, {at.x + u * 8.0 * F, top + height}, c, 8.0 * F / 80.0);
      }
    }
    if (r.keyBeside) {
      p.text({at.x + 2.0 * F, top + 0.7 * F}, "circle 1", F, paint::kInk);
      p.text({at.x + 2.0 * F, top + height}, "circle " + std::to_string(n), F, paint::kInk);
      // The bar is 16 font sizes high and 11 rows are 17.05, so the entry for the dot falls clear
      // below it.
      slot += 11;  // the bar's height in rows
    } else {
      p.text({at.x + 8.6 * F, at.y}, "circles 1 to " + std::to_string(n), F, paint::kInk);
    }
  }
  Point at = place();
  p.fill_circle({at.x + 0.9 * F, at.y - 0.35 * F}, 0.3 * F, paint::kGrey);
  p.text({at.x + 1.8 * F, at.y}, "broken up", F, paint::kInk);
}

// Where the run stopped before the end asked for: a line at the time reached, and why beside it,
// where the curves end (the rest of the plot is the time not followed).
void stopped_early(Painter& p, const ForecastFrame& r, const Axes& a, const forecast::Forecast& f) {
  // Nothing is marked when the run reached its end, even if a stop reason is set.
  if (f.stop == forecast::Stop::none || !(f.reached < f.until)) return;
  // Only x is used, so the departure given here does not matter.
  const double x = a.at(f.orbits_of_circle1(f.reached), 1.0).x;
  p.line({x, r.top}, {x, r.top + r.plotHeight}, paint::kInk, 1.2 * r.line, 0.5 * r.font);
  const std::string where = "stopped at " + short_number(f.orbits_of_circle1(f.reached)) + " orbits:";
  const std::string why = stop_reason(f.stop);
  const double F = r.font;
  // The first line is drawn bold, so it is measured bold; the wider of the two decides the side.
  const double width = std::max(p.text_width(where, F, true), p.text_width(why, F));
  // Right of the line where the words fit there, else left of it.
  const bool right = x + 0.6 * F + width <= r.left + r.plotWidth;
  const double at = right ? x + 0.6 * F : x - 0.6 * F;
  const Anchor anchor = right ? Anchor::start : Anchor::end;
  const double top = r.top + r.plotHeight - 2.6 * F;
  p.text({at, top}, where, F, paint::kInk, true, anchor, true);
  p.text({at, top + 1.3 * F}, why, F, paint::kInk, false, anchor, true);
}

void draw(Painter& p, const ForecastFrame& r, const Axes& a, const std::vector<std::string>& tickLabels,
          const forecast::Forecast& f) {
  if (r.legend) {
    for (std::size_t i = 0; i < r.title.size(); ++i) {
      p.text({r.margin, r.titleBaseline + static_cast<double>(i) * 1.3 * 1.67 * r.font}, r.title[i], 1.67 * r.font,
             paint::kInk, true);
    }
    // Only a bounded system gets the good colour; growing counts as bad, like broken up.
    const Colour verdict = f.kind == forecast::Kind::bounded ? paint::kGood : paint::kBadCircle;
    for (std::size_t i = 0; i < r.verdict.size(); ++i) {
      p.text({r.margin, r.verdictBaseline + static_cast<double>(i) * 1.3 * 1.17 * r.font}, r.verdict[i], 1.17 * r.font,
             verdict);
    }
  }
  frame(p, a, tickLabels, f.circle1Period);
  levels(p, a);
  // The clip reaches half a font size above and below the plot, so that lines and dots on the edge
  // are not cut in half. It must be lifted before the key and the notes, which lie outside it.
  p.clip({r.left, r.top - 0.5 * r.font, r.plotWidth, r.plotHeight + r.font});
  curves(p, a, f);
  stopped_early(p, r, a, f);
  p.unclip();
  key(p, r, f);
  for (std::size_t i = 0; i < r.notes.size(); ++i) {
    p.text({r.margin, r.notesTop + r.font + static_cast<double>(i) * 1.35 * r.font}, r.notes[i], r.font, paint::kGrey);
  }
}

}  // namespace

std::optional<std::string> write_forecast_picture(const std::string& path, inspect::PictureFormat format,
                                                  const std::string& snapshotName, const forecast::Forecast& f,
                                                  const inspect::PictureOptions& options) {
  // From a decade below the smallest departure drawn (at most 1e-7, so that 1e-6 shows) up to
  // the largest (at least 1, at most 1e3).
  double highest = 1.0, lowest = 1e-7;
  for (const forecast::CircleForecast& c : f.circles) {
    highest = std::max(highest, c.record.departure);
    for (float v : c.record.envelope) {
      // Skips the negative marks of empty stretches and also zeros, whose logarithm would be
      // infinite.
      if (v > 0.0f) lowest = std::min(lowest, static_cast<double>(v));
    }
  }
  // A smallest departure of 3e-12 has the logarithm -11.5, which rounds down to -12, less one is
  // -13. A largest of 25 rounds up to 2, that is 100.
  const double low = std::max(std::log10(kFloor), std::floor(std::log10(lowest)) - 1.0);
  const double high = std::min(3.0, std::ceil(std::log10(highest)));
  std::vector<std::string> tickLabels;
  // The labels must exist before the layout, since the widest of them sets the plot's left edge.
  // The first belongs to the lowest decade, as the axis drawing expects when it indexes them.
  for (int e = static_cast<int>(low); e <= static_cast<int>(high); ++e) tickLabels.push_back(paint::power_of_ten(e));

  // The same measure serves layout and painters, so text is drawn at the widths it was wrapped
  // for.
  paint::TextMeasure measure;
  auto laid = lay_out_forecast(options, measure, snapshotName, f, tickLabels);
  // A layout that does not fit returns its message here, before any output is begun.
  if (auto* error = std::get_if<std::string>(&laid)) return *error;
  const ForecastFrame r = std::get<ForecastFrame>(laid);
  // The axis covers the whole time asked for, so a run that stopped early leaves the rest of the
  // plot empty. The axes point to `r`, which has to stay alive until the picture is written.
  const Axes a{&r, f.orbits_of_circle1(f.until), low, high};
  const std::string title = "ringinspect forecast: " + snapshot::valid_utf8(snapshotName);
  const double scale = options.png_scale();
  if (format == inspect::PictureFormat::svg) {
    return inspect::write_svg(path, r.width, r.height, title, measure,
                              [&](Painter& p) { draw(p, r, a, tickLabels, f); });
  }
  inspect::Drawing drawing{title,
                           r.width,
                           r.height,
                           [&](cairo_t* cr) {
                             std::unique_ptr<Painter> painter = paint::cairo_painter(cr, measure);
                             draw(*painter, r, a, tickLabels, f);
                           },
                           scale,
                           options.png_density()};
  return write_drawing(path, format, drawing);
}

}  // namespace ringinspect
