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

using inspect::paint::Colour;
using inspect::paint::Painter;

constexpr double kLeft = 96.0, kTop = 104.0, kWidth = 860.0, kHeight = 530.0;
constexpr double kKeyLeft = kLeft + kWidth + 36.0;
constexpr double kFloor = 1e-17;  // departures below are drawn at the bottom
constexpr std::size_t kNamedCircles = 16;  // more circles get a colour bar instead of names

std::string text(const char* pattern, double v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, pattern, v);
  return buf;
}

// Circle i of n on a ramp from blue through green to orange and red.
Colour ramp(std::size_t i, std::size_t n) {
  static const Colour stops[] = {inspect::paint::hex(0x1f5fbf), inspect::paint::hex(0x1a9a8a), inspect::paint::hex(0x6aa84f),
                                 inspect::paint::hex(0xe69138), inspect::paint::hex(0xcc2222)};
  double at = n <= 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1) * 4.0;
  std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(at), 3);
  double u = at - static_cast<double>(k);
  const Colour& a = stops[k];
  const Colour& b = stops[k + 1];
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, 1.0};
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

struct Axes {
  double orbits;         // right end, in orbits of circle 1
  double lowDecade, highDecade;
  inspect::Point at(double orbits_, double departure) const {
    double y = std::log10(std::max(departure, kFloor));
    y = std::clamp(y, lowDecade, highDecade);
    return {kLeft + orbits_ / orbits * kWidth, kTop + (highDecade - y) / (highDecade - lowDecade) * kHeight};
  }
};

void frame(Painter& p, const Axes& a, double period1) {
  p.box(kLeft - 8.0, kTop - 8.0, kWidth + 16.0, kHeight + 16.0, 8.0, inspect::paint::hex(0xfbfbfd), inspect::paint::hex(0xc9c9d3), 1.0);
  const int every = a.highDecade - a.lowDecade > 12.0 ? 2 : 1;
  for (int e = static_cast<int>(a.lowDecade); e <= static_cast<int>(a.highDecade); ++e) {
    inspect::Point y = a.at(0.0, std::pow(10.0, e));
    p.line({kLeft, y.y}, {kLeft + kWidth, y.y}, inspect::paint::hex(0xe4e4ea), 1.0);
    if ((e - static_cast<int>(a.lowDecade)) % every == 0) {
      p.text({kLeft - 12.0, y.y + 4.5}, "1e" + std::to_string(e), 12.0, inspect::paint::kGrey, false, inspect::paint::Anchor::end);
    }
  }
  const double step = tick_step(a.orbits, 8.0);
  for (double o = 0.0; o <= a.orbits * (1.0 + 1e-9); o += step) {
    inspect::Point x = a.at(o, std::pow(10.0, a.lowDecade));
    p.line({x.x, kTop + kHeight}, {x.x, kTop + kHeight + 5.0}, inspect::paint::kGrey, 1.0);
    p.text({x.x, kTop + kHeight + 20.0}, short_number(o), 12.0, inspect::paint::kGrey, false, inspect::paint::Anchor::middle);
  }
  p.text({kLeft + kWidth / 2.0, kTop + kHeight + 42.0},
         "orbits of circle 1 (one orbit = " + short_number(period1) + " tU)", 13.0, inspect::paint::kInk, false,
         inspect::paint::Anchor::middle);
  p.text({kLeft - 64.0, kTop - 20.0}, "departure from the start circle, relative to its radius", 13.0, inspect::paint::kInk);
}

void levels(Painter& p, const Axes& a) {
  static const char* const kNames[] = {"1e-6", "1e-3: the verdict's level", "10 %"};
  for (std::size_t l = 0; l < forecast::kLevels.size(); ++l) {
    inspect::Point y = a.at(0.0, forecast::kLevels[l]);
    if (y.y <= kTop || y.y >= kTop + kHeight) continue;
    Colour c = l == forecast::kVerdictLevel ? inspect::paint::kBadCircle : inspect::paint::kGrey;
    p.line({kLeft, y.y}, {kLeft + kWidth, y.y}, c, 1.2, 6.0);
    p.text({kLeft + kWidth - 6.0, y.y - 5.0}, kNames[l], 12.0, c, false, inspect::paint::Anchor::end, true);
  }
}

void curves(Painter& p, cairo_t* cr, const Axes& a, const forecast::Forecast& f) {
  const std::size_t n = f.circles.size();
  const double width = n > 50 ? 0.8 : n > 10 ? 1.2 : 1.8;
  for (std::size_t c = n; c-- > 0;) {  // circle 1 on top
    const forecast::CircleRecord& r = f.circles[c].record;
    const std::size_t bins = r.envelope.size();
    cairo_new_path(cr);
    bool started = false;
    for (std::size_t b = 0; b < bins; ++b) {
      double t = (static_cast<double>(b) + 0.5) / static_cast<double>(bins) * f.until;
      if (t > f.reached) break;
      if (r.envelope[b] < 0.0f) continue;  // no step fell into this stretch
      inspect::Point at = a.at(f.orbits_of_circle1(t), r.envelope[b]);
      if (started) {
        cairo_line_to(cr, at.x, at.y);
      } else {
        cairo_move_to(cr, at.x, at.y);
        started = true;
      }
    }
    Colour col = ramp(c, n);
    cairo_set_source_rgba(cr, col.r, col.g, col.b, 0.95);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    const double t = r.first[forecast::kVerdictLevel];
    if (t >= 0.0) p.fill_circle(a.at(f.orbits_of_circle1(t), forecast::kLevels[forecast::kVerdictLevel]), 3.5, col);
  }
}

void key(Painter& p, const forecast::Forecast& f) {
  const std::size_t n = f.circles.size();
  double y = kTop + 4.0;
  p.text({kKeyLeft, y}, "circles", 13.0, inspect::paint::kInk, true);
  y += 22.0;
  if (n <= kNamedCircles) {
    for (std::size_t c = 0; c < n; ++c) {
      p.line({kKeyLeft, y - 4.0}, {kKeyLeft + 22.0, y - 4.0}, ramp(c, n), 2.4);
      p.text({kKeyLeft + 30.0, y}, "circle " + std::to_string(c + 1), 12.0, inspect::paint::kInk);
      y += 19.0;
    }
  } else {
    const double height = 200.0;
    for (int i = 0; i < 100; ++i) {
      double u = i / 99.0;
      p.line({kKeyLeft, y + u * height}, {kKeyLeft + 16.0, y + u * height}, ramp(static_cast<std::size_t>(u * static_cast<double>(n - 1) + 0.5), n), 2.5);
    }
    p.text({kKeyLeft + 24.0, y + 8.0}, "circle 1", 12.0, inspect::paint::kInk);
    p.text({kKeyLeft + 24.0, y + height + 4.0}, "circle " + std::to_string(n), 12.0, inspect::paint::kInk);
    y += height + 24.0;
  }
  y += 8.0;
  p.fill_circle({kKeyLeft + 11.0, y - 4.0}, 3.5, inspect::paint::kGrey);
  p.text({kKeyLeft + 30.0, y}, "first at 1e-3", 12.0, inspect::paint::kInk);
}

void draw(cairo_t* cr, const std::string& name, const forecast::Forecast& f) {
  inspect::paint::TextMeasure measure;
  std::unique_ptr<Painter> painter = inspect::paint::cairo_painter(cr, measure);
  Painter& p = *painter;
  p.text({24.0, 34.0}, "ringinspect forecast: " + snapshot::valid_utf8(name), 20.0, inspect::paint::kInk, true);
  p.text({24.0, 58.0}, verdict_text(f), 14.0, f.firstToDepart[forecast::kVerdictLevel] == 0 ? inspect::paint::kGood : inspect::paint::kBadCircle);

  // From a decade below the smallest departure drawn (at most 1e-7, so that 1e-6 shows) up to
  // the largest (at least 1, at most 1e3).
  double highest = 1.0, lowest = 1e-7;
  for (const forecast::CircleForecast& c : f.circles) {
    highest = std::max(highest, c.record.departure);
    for (float v : c.record.envelope) {
      if (v > 0.0f) lowest = std::min(lowest, static_cast<double>(v));
    }
  }
  Axes a{f.orbits_of_circle1(f.until), std::max(std::log10(kFloor), std::floor(std::log10(lowest)) - 1.0),
         std::min(3.0, std::ceil(std::log10(highest)))};
  frame(p, a, f.circle1Period);
  levels(p, a);
  cairo_save(cr);
  cairo_rectangle(cr, kLeft, kTop - 6.0, kWidth, kHeight + 12.0);
  cairo_clip(cr);
  curves(p, cr, a, f);
  cairo_restore(cr);
  key(p, f);

  double y = kTop + kHeight + 70.0;
  p.text({kLeft - 64.0, y},
         "departure: the largest distance of a charge from the circle it started on (its radius about the central "
         "body, in the start plane), relative to that radius;",
         12.0, inspect::paint::kGrey);
  p.text({kLeft - 64.0, y + 17.0},
         "in the plane the relative radius excursion, out of it the height too. Each line: the largest in each of " +
             std::to_string(f.circles.empty() ? 0 : f.circles[0].record.envelope.size()) + " equal stretches of time.",
         12.0, inspect::paint::kGrey);
  p.text({kLeft - 64.0, y + 34.0},
         text("Integration: energy kept to %.1e", f.trustedDrift) + text(", angular momentum to %.1e", f.angularMomentumDrift) +
             " of their start values" +
             (f.trustedUntil < f.reached ? " until " + short_number(f.orbits_of_circle1(f.trustedUntil)) +
                                               " orbits, a sketch after (energy drifting to " + text("%.1e)", f.energyDrift)
                                         : std::string()) +
             "; " + std::to_string(f.steps) + " steps of at most " + text("%.3e tU", f.step) + ".",
         12.0, inspect::paint::kGrey);
}

}  // namespace

std::optional<std::string> write_forecast_picture(const std::string& path, inspect::PictureFormat format,
                                                  const std::string& snapshotName, const forecast::Forecast& f) {
  return write_drawing(path, format,
                       {"ringinspect forecast: " + snapshot::valid_utf8(snapshotName), kForecastWidth, kForecastHeight,
                        [&](cairo_t* cr) { draw(cr, snapshotName, f); }});
}

}  // namespace ringinspect
