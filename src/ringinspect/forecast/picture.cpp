#include "ringinspect/forecast/picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "inspect/painter.hpp"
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
// Up to this many circles each has a line style and a row of the key of its own; more get a
// colour ramp and a bar instead.
constexpr std::size_t kNamedCircles = 2 * paint::kDistinctLines;
// In units of the picture's smallest text F: the least plot, the key's line sample.
constexpr double kSmallestPlot = 8.0;
constexpr double kNarrowestPlot = 25.0;
constexpr double kSample = 2.6;

std::string text(const char* pattern, double v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, pattern, v);
  return buf;
}

// Circle i of n on a ramp from blue through green to orange and red, for more circles than
// line styles tell apart.
Colour ramp(std::size_t i, std::size_t n) {
  static const Colour stops[] = {paint::hex(0x1f5fbf), paint::hex(0x1a9a8a), paint::hex(0x6aa84f), paint::hex(0xe69138),
                                 paint::hex(0xcc2222)};
  double at = n <= 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1) * 4.0;
  std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(at), 3);
  double u = at - static_cast<double>(k);
  const Colour& a = stops[k];
  const Colour& b = stops[k + 1];
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, 1.0};
}

paint::LineStyle style_of(std::size_t i, std::size_t n) {
  if (n <= kNamedCircles) return paint::line_style(i);
  return {ramp(i, n), paint::Dash::solid};
}

// A round step for about `count` ticks over `span`.
double tick_step(double span, double count) {
  double raw = span / count;
  double decade = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * decade >= raw) return m * decade;
  }
  return 10.0 * decade;
}

// Where the parts go, in points, for a width and a font size; the plot's height last.
struct Frame {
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

struct Axes {
  const Frame* frame;
  double orbits;  // right end, in orbits of circle 1
  double lowDecade, highDecade;
  Point at(double orbits_, double departure) const {
    double y = std::log10(std::max(departure, kFloor));
    y = std::clamp(y, lowDecade, highDecade);
    return {frame->left + orbits_ / orbits * frame->plotWidth,
            frame->top + (highDecade - y) / (highDecade - lowDecade) * frame->plotHeight};
  }
};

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

std::string circle_name(std::size_t c, std::size_t n) {
  return n <= paint::kDistinctLines ? "circle " + std::to_string(c + 1) : std::to_string(c + 1);
}

// The frame of the picture; an error when a height was asked for that leaves no room.
std::variant<Frame, std::string> lay_out(const inspect::PictureOptions& options, paint::TextMeasure& measure,
                                         const std::string& name, const forecast::Forecast& f,
                                         const std::vector<std::string>& tickLabels) {
  Frame r;
  const bool defaultSize = !options.sizeGiven;
  r.width = defaultSize ? kForecastWidth : options.width;
  const double F = options.fontSize > 0.0 ? options.fontSize : std::max(inspect::kLeastFont, r.width / 100.0);
  r.font = F;
  r.line = F / 12.0;
  r.margin = std::max(1.6 * F, 0.017 * r.width);
  r.legend = options.legend;
  const double inner = r.width - 2.0 * r.margin;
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
  double entry = measure.width("circles", 1.08 * F, true);
  if (n <= kNamedCircles) {
    for (std::size_t c = 0; c < n; ++c) {
      entry = std::max(entry, kSample * F + 0.6 * F + measure.width(circle_name(c, n), F));
    }
  } else {
    entry = std::max(entry, 1.4 * F + 0.6 * F + measure.width("circle " + std::to_string(n), F));
  }
  entry = std::max(entry, 1.8 * F + measure.width("broken up", F));
  const double rowHeight = 1.55 * F;
  const double rampHeight = 16.0 * F;
  r.keyBeside = inner - (r.left - r.margin) - entry - 2.0 * F >= kNarrowestPlot * F;
  r.keyColumn = entry + 1.5 * F;
  std::size_t rows = n <= kNamedCircles ? n : 0;
  if (r.keyBeside) {
    r.plotWidth = r.margin + inner - entry - 2.0 * F - r.left;
    r.keyLeft = r.left + r.plotWidth + 2.0 * F;
    r.keyHeight = 1.6 * F + static_cast<double>(rows) * rowHeight + (rows == 0 ? rampHeight + 1.5 * F : 0.0) + 0.4 * F +
                  rowHeight;
  } else {
    r.plotWidth = r.margin + inner - r.left;
    r.keyColumns = std::max<std::size_t>(1, static_cast<std::size_t>((inner + 1.5 * F) / r.keyColumn));
    const std::size_t entries = (rows == 0 ? 1 : rows) + 1;  // the circles (or the ramp) and the dot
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
  const double fixed = (r.top - 0.0) + below + keyUnder + notesHeight + r.margin;
  if (defaultSize) {
    r.height = kForecastHeight;
    r.plotHeight = std::max(kSmallestPlot * F, r.height - fixed);
    r.height = fixed + r.plotHeight;
  } else if (options.height > 0.0) {
    r.height = options.height;
    r.plotHeight = r.height - fixed;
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
    r.plotHeight = 0.62 * r.plotWidth;
    if (r.keyBeside) r.plotHeight = std::max(r.plotHeight, r.keyHeight);
    r.height = fixed + r.plotHeight;
  }
  if (r.keyBeside) {
    r.keyTop = r.top;
  } else {
    r.keyLeft = r.margin;
    r.keyTop = r.top + r.plotHeight + below + 0.8 * F;
  }
  r.notesTop = r.top + r.plotHeight + below + keyUnder + 0.8 * F;
  return r;
}

void frame(Painter& p, const Axes& a, const std::vector<std::string>& tickLabels, double period1) {
  const Frame& r = *a.frame;
  const double F = r.font;
  if (r.legend) {
    p.box(r.left, r.top, r.plotWidth, r.plotHeight, 0.0, paint::hex(0xfbfbfd), paint::hex(0xc9c9d3), r.line);
  } else {
    p.line({r.left, r.top + r.plotHeight}, {r.left + r.plotWidth, r.top + r.plotHeight}, paint::kGrey, r.line);
    p.line({r.left, r.top}, {r.left, r.top + r.plotHeight}, paint::kGrey, r.line);
  }
  const int decades = static_cast<int>(a.highDecade - a.lowDecade);
  // Every decade labelled where the labels keep apart, every second (or more) otherwise.
  const int every = std::max(1, static_cast<int>(std::ceil(1.6 * F * decades / r.plotHeight)));
  for (int e = static_cast<int>(a.lowDecade); e <= static_cast<int>(a.highDecade); ++e) {
    Point y = a.at(0.0, std::pow(10.0, e));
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
  const double step = tick_step(a.orbits, std::max(2.0, r.plotWidth / (9.0 * F)));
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
  const Frame& r = *a.frame;
  static const char* const kNames[] = {"10\u207B\u2076", "10\u207B\u00B3", "10 %: broken up"};
  for (std::size_t l = 0; l < forecast::kLevels.size(); ++l) {
    Point y = a.at(0.0, forecast::kLevels[l]);
    if (y.y <= r.top || y.y >= r.top + r.plotHeight) continue;
    Colour c = l + 1 == forecast::kLevels.size() ? paint::kBadCircle : paint::kGrey;
    p.line({r.left, y.y}, {r.left + r.plotWidth, y.y}, c, 1.2 * r.line, 0.5 * r.font);
    p.text({r.left + r.plotWidth - 0.5 * r.font, y.y - 0.42 * r.font}, kNames[l], r.font, c, false, Anchor::end, true);
  }
}

void curves(Painter& p, const Axes& a, const forecast::Forecast& f) {
  const Frame& r = *a.frame;
  const std::size_t n = f.circles.size();
  const double width = (n > 50 ? 0.8 : n > 10 ? 1.2 : 1.8) * std::max(r.line, 0.6);
  for (std::size_t c = n; c-- > 0;) {  // circle 1 on top
    const forecast::CircleRecord& rec = f.circles[c].record;
    const std::size_t bins = rec.envelope.size();
    std::vector<Point> points;
    for (std::size_t b = 0; b < bins; ++b) {
      double t = (static_cast<double>(b) + 0.5) / static_cast<double>(bins) * f.until;
      if (t > f.reached) break;
      if (rec.envelope[b] < 0.0f) continue;  // no step fell into this stretch
      points.push_back(a.at(f.orbits_of_circle1(t), rec.envelope[b]));
    }
    const paint::LineStyle style = style_of(c, n);
    p.polyline(points, style, width);
    const double t = f.circles[c].motion.brokenUpAt;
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
  return std::max(period - gap, std::floor((room + gap) / period) * period - gap);
}

void key(Painter& p, const Frame& r, const forecast::Forecast& f) {
  const std::size_t n = f.circles.size();
  const double F = r.font;
  const double rowHeight = 1.55 * F;
  const double lineWidth = 2.0 * std::max(r.line, 0.6);
  p.text({r.keyLeft, r.keyTop + 1.08 * F}, "circles", 1.08 * F, paint::kInk, true);
  std::size_t slot = 0;  // entries placed, row by row across the columns
  auto place = [&]() {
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
      p.polyline({{at.x, at.y - 0.35 * F}, {at.x + sample_length(style, lineWidth, kSample * F), at.y - 0.35 * F}},
                 style, lineWidth);
      p.text({at.x + kSample * F + 0.6 * F, at.y}, circle_name(c, n), F, paint::kInk);
    }
  } else {
    Point at = place();
    const double height = r.keyBeside ? 16.0 * F : 1.2 * F;
    const double top = r.keyBeside ? at.y - 0.9 * F : at.y - 0.9 * F;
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
void stopped_early(Painter& p, const Frame& r, const Axes& a, const forecast::Forecast& f) {
  if (f.stop == forecast::Stop::none || !(f.reached < f.until)) return;
  const double x = a.at(f.orbits_of_circle1(f.reached), 1.0).x;
  p.line({x, r.top}, {x, r.top + r.plotHeight}, paint::kInk, 1.2 * r.line, 0.5 * r.font);
  const std::string where = "stopped at " + short_number(f.orbits_of_circle1(f.reached)) + " orbits:";
  const std::string why = stop_reason(f.stop);
  const double F = r.font;
  const double width = std::max(p.text_width(where, F, true), p.text_width(why, F));
  // Right of the line where the words fit there, else left of it.
  const bool right = x + 0.6 * F + width <= r.left + r.plotWidth;
  const double at = right ? x + 0.6 * F : x - 0.6 * F;
  const Anchor anchor = right ? Anchor::start : Anchor::end;
  const double top = r.top + r.plotHeight - 2.6 * F;
  p.text({at, top}, where, F, paint::kInk, true, anchor, true);
  p.text({at, top + 1.3 * F}, why, F, paint::kInk, false, anchor, true);
}

void draw(Painter& p, const Frame& r, const Axes& a, const std::vector<std::string>& tickLabels,
          const forecast::Forecast& f) {
  if (r.legend) {
    for (std::size_t i = 0; i < r.title.size(); ++i) {
      p.text({r.margin, r.titleBaseline + static_cast<double>(i) * 1.3 * 1.67 * r.font}, r.title[i], 1.67 * r.font,
             paint::kInk, true);
    }
    const Colour verdict = f.kind == forecast::Kind::bounded ? paint::kGood : paint::kBadCircle;
    for (std::size_t i = 0; i < r.verdict.size(); ++i) {
      p.text({r.margin, r.verdictBaseline + static_cast<double>(i) * 1.3 * 1.17 * r.font}, r.verdict[i], 1.17 * r.font,
             verdict);
    }
  }
  frame(p, a, tickLabels, f.circle1Period);
  levels(p, a);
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
      if (v > 0.0f) lowest = std::min(lowest, static_cast<double>(v));
    }
  }
  const double low = std::max(std::log10(kFloor), std::floor(std::log10(lowest)) - 1.0);
  const double high = std::min(3.0, std::ceil(std::log10(highest)));
  std::vector<std::string> tickLabels;
  for (int e = static_cast<int>(low); e <= static_cast<int>(high); ++e) tickLabels.push_back(paint::power_of_ten(e));

  paint::TextMeasure measure;
  auto laid = lay_out(options, measure, snapshotName, f, tickLabels);
  if (auto* error = std::get_if<std::string>(&laid)) return *error;
  const Frame r = std::get<Frame>(laid);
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
