/*
 * Draws the picture's primitives on a cairo context and holds the text measuring, line breaking
 * and line styles that layouts share. The painter sets colour, width, dash and cap for each shape
 * and puts dash and cap back afterwards, so one primitive does not leak its style into the next.
 * Measuring uses a private context of its own, but chooses its font through the same helper as
 * drawing. The painter borrows the drawing context and does not destroy it, so the context and the
 * TextMeasure must both outlive it.
 */
#include "inspect/painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace inspect::paint {

namespace {

void select_font(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// The byte length of the UTF-8 sequence that starts with `lead`.
std::size_t sequence_length(unsigned char lead) {
  // A stray continuation byte (0x80 to 0xBF) counts as one, so a caller stepping through malformed
  // text still moves forward.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Tol's twelve, grouped by lightness (very dark, dark, middle, light); within a group each has
// a dash pattern of its own. Listed in the order the circles take them: the solid ones of each
// group first, so that the first circles differ in hue and lightness as well.
struct Styled {
  unsigned rgb;
  Dash dash;
};
// The order is significant: line_style indexes this table directly, so moving an entry changes the
// look of the circle at that index.
constexpr Styled kTwelve[kDistinctLines] = {
    {0x332288, Dash::solid},   // indigo
    {0xCC6677, Dash::solid},   // rose
    {0x117733, Dash::solid},   // green
    {0x88CCEE, Dash::solid},   // cyan
    {0x661100, Dash::dashed},  // brown
    {0x999933, Dash::dashed},  // olive
    {0xAA4466, Dash::dashed},  // raspberry
    {0xDDCC77, Dash::dashed},  // sand
    {0x882255, Dash::dotted},  // wine
    {0x6699CC, Dash::dotted},  // blue
    {0xAA4499, Dash::dotted},  // purple
    {0x44AA99, Dash::dashDot}, // teal
};

// ----- cairo ---------------------------------------------------------------------------------

class CairoPainter : public Painter {
 public:
  CairoPainter(cairo_t* cr, TextMeasure& measure) : Painter(measure), cr_(cr) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  }

  void fill_circle(Point c, double r, Colour col) override {
    // Without a fresh path, cairo_arc would join a leftover current point to the start of the arc
    // with a line.
    cairo_new_path(cr_);
    cairo_arc(cr_, c.x, c.y, r, 0.0, 2.0 * std::numbers::pi);
    colour(col);
    cairo_fill(cr_);
  }

  void stroke_circle(Point c, double r, Colour col, double width) override {
    cairo_new_path(cr_);
    cairo_arc(cr_, c.x, c.y, r, 0.0, 2.0 * std::numbers::pi);
    stroke(col, width);
  }

  void line(Point a, Point b, Colour col, double width, double dash) override {
    cairo_new_path(cr_);
    cairo_move_to(cr_, a.x, a.y);
    cairo_line_to(cr_, b.x, b.y);
    if (dash > 0.0) {
      double pattern[] = {dash, dash * 0.7};
      cairo_set_dash(cr_, pattern, 2, 0.0);
    }
    stroke(col, width);
    cairo_set_dash(cr_, nullptr, 0, 0.0);
  }

  void polyline(const std::vector<Point>& points, const LineStyle& style, double width) override {
    // A single point has no segment to stroke.
    if (points.size() < 2) return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    const std::vector<double> dashes = dash_lengths(style.dash, width);
    if (!dashes.empty()) cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0.0);
    // Dotted patterns use dashes of almost no length; the round caps are what turn them into
    // visible dots.
    cairo_set_line_cap(cr_, style.dash == Dash::solid ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    stroke(style.colour, width);
    cairo_set_dash(cr_, nullptr, 0, 0.0);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  }

  void clip(const Box& b) override {
    // The saved state is restored by unclip(), so the two calls must be paired and nested.
    // Restoring also undoes other context settings changed in between.
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, b.left, b.top, b.width, b.height);
    cairo_clip(cr_);
  }
  void unclip() override { cairo_restore(cr_); }

  void fill_triangle(Point a, Point b, Point c, Colour col) override {
    cairo_new_path(cr_);
    cairo_move_to(cr_, a.x, a.y);
    cairo_line_to(cr_, b.x, b.y);
    cairo_line_to(cr_, c.x, c.y);
    cairo_close_path(cr_);
    colour(col);
    cairo_fill(cr_);
  }

  void box(double left, double top, double width, double height, double r, Colour fill, Colour edge,
           double edgeWidth) override {
    cairo_new_path(cr_);
    if (r > 0.0) {
      constexpr double kPi = std::numbers::pi;
      // Four quarter arcs clockwise from the top right; cairo adds the straight sides between the
      // end of one arc and the start of the next.
      cairo_arc(cr_, left + width - r, top + r, r, -kPi / 2, 0.0);
      cairo_arc(cr_, left + width - r, top + height - r, r, 0.0, kPi / 2);
      cairo_arc(cr_, left + r, top + height - r, r, kPi / 2, kPi);
      cairo_arc(cr_, left + r, top + r, r, kPi, 1.5 * kPi);
      cairo_close_path(cr_);
    } else {
      cairo_rectangle(cr_, left, top, width, height);
    }
    colour(fill);
    if (edgeWidth > 0.0) {
      // A plain fill would clear the path and leave nothing for the edge to follow.
      cairo_fill_preserve(cr_);
      stroke(edge, edgeWidth);
    } else {
      cairo_fill(cr_);
    }
  }

 protected:
  void draw_text(Point at, const std::string& utf8, double size, Colour col, bool bold, bool halo,
                 double /*width*/) override {
    select_font(cr_, size, bold);
    cairo_new_path(cr_);
    cairo_move_to(cr_, at.x, at.y);
    if (halo) {
      cairo_text_path(cr_, utf8.c_str());
      // The stroke is centred on the outline, so about half of it shows outside the glyphs: 1.5 at
      // size 10. It is drawn first, so the text covers the inner half.
      stroke(kWhite, 0.3 * size);
      // The text path moved the current point to the end of the text and the stroke cleared it, so
      // the start must be set again.
      cairo_move_to(cr_, at.x, at.y);
    }
    colour(col);
    cairo_show_text(cr_, utf8.c_str());
    cairo_new_path(cr_);
  }

 private:
  void colour(Colour c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }
  void stroke(Colour col, double width) {
    colour(col);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
  }
  cairo_t* cr_;
};

}  // namespace

// Text that fits comes back unchanged. Otherwise one character at a time is dropped until text and
// ellipsis fit together; if the ellipsis alone is too wide, it is still returned.
std::string fitted(TextMeasure& measure, std::string text, double size, bool bold, double room) {
  if (measure.width(text, size, bold) <= room) return text;
  const std::string ellipsis = "\u2026";
  if (text.size() > 200) text.resize(200);  // far more than a line holds; the cut below mends it
  while (!text.empty() && measure.width(text + ellipsis, size, bold) > room) {
    // Steps back over continuation bytes to the start of the last character. For "aé", three bytes
    // long, cut goes from 2 to 1 and "a" is left, never half a character.
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text + ellipsis;
}

std::string power_of_ten(int exponent) {
  static const char* const kRaised[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                        "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string out = "10";
  if (exponent < 0) out += "\u207B";  // raised minus
  // The sign is written separately, so only digits index the table: -12 gives "12" after the
  // raised minus. Negating as a long avoids overflow for the smallest int where long is wider.
  const std::string digits = std::to_string(exponent < 0 ? -static_cast<long>(exponent) : exponent);
  for (char d : digits) out += kRaised[d - '0'];
  return out;
}

LineStyle line_style(std::size_t index) {
  const Styled& s = kTwelve[index % kDistinctLines];
  const std::size_t round = index / kDistinctLines;
  // Each full round moves the dash on by one in the enum's order. Index 13 is rose in its second
  // round, dashed instead of solid; index 23 is teal, wrapping from dashDot to solid. Styles
  // repeat after 48.
  return {hex(s.rgb), static_cast<Dash>((static_cast<std::size_t>(s.dash) + round) % 4)};
}

std::vector<double> dash_lengths(Dash dash, double width) {
  // Dots and the gaps of round-capped dashes grow by the width of the line.
  const double w = std::max(width, 0.5);
  // Round caps add half the width at each end of a dash. For width 2, dashed gives 10 and 5, seen
  // as about 12 and 3; dotted gives dots about 2 across with gaps of about 2.4.
  switch (dash) {
    case Dash::solid:
      return {};
    case Dash::dashed:
      return {5.0 * w, 2.5 * w};
    case Dash::dotted:
      return {0.01, 2.2 * w};
    case Dash::dashDot:
      return {5.0 * w, 2.2 * w, 0.01, 2.2 * w};
  }
  return {};
}

// The one-pixel surface is there only to have a context to measure with. Hinting is off so that
// widths are not rounded to whole pixels.
TextMeasure::TextMeasure()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), cr_(cairo_create(surface_)) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

TextMeasure::~TextMeasure() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

double TextMeasure::width(const std::string& utf8, double size, bool bold) {
  select_font(cr_, size, bold);
  cairo_text_extents_t e;
  cairo_text_extents(cr_, utf8.c_str(), &e);
  // The advance, not the inked width, so blanks at the ends count and the value tells where
  // following text would begin.
  return e.x_advance;
}

std::vector<std::string> wrap(TextMeasure& measure, const std::string& text, double size, bool bold,
                              double room) {
  std::vector<std::string> lines;
  std::string current;
  auto fits = [&](const std::string& s) { return measure.width(s, size, bold) <= room; };
  std::size_t start = 0;
  // The <= lets empty text pass through once; after the last word, start is size + 1 and the loop
  // ends.
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    // Filling is greedy. Two blanks in a row give an empty word, which keeps the extra blank
    // within a line.
    std::string joined = current.empty() ? word : current + " " + word;
    if (fits(joined)) {
      current = joined;
    } else {
      if (!current.empty()) lines.push_back(current);
      current.clear();
      // A word wider than the room goes on lines of its own, cut between characters.
      std::size_t i = 0;
      while (i < word.size()) {
        std::size_t n =
            std::min(sequence_length(static_cast<unsigned char>(word[i])), word.size() - i);
        // A character goes onto an empty line even when it is wider than the room, so the loop
        // cannot stall. The word's last piece stays in current and later words may join it.
        if (!current.empty() && !fits(current + word.substr(i, n))) {
          lines.push_back(current);
          current.clear();
        }
        current += word.substr(i, n);
        i += n;
      }
    }
    start = end + 1;
  }
  // Empty text yields one empty line, so the result is never empty.
  if (!current.empty() || lines.empty()) lines.push_back(current);
  return lines;
}

void Painter::arrow(Point from, Point to, Colour col, double width, double longestHead) {
  double dx = to.x - from.x, dy = to.y - from.y;
  double length = std::hypot(dx, dy);
  // Written as a negation so that a NaN length is turned away along with zero, before the
  // division.
  if (!(length > 0.0)) return;
  double ux = dx / length, uy = dy / length;
  // Short arrows keep a visible shaft: with longestHead 7, length 10 gets a head of 4.5 and length
  // 100 one of 7.
  double head = std::min(longestHead, 0.45 * length);
  Point base{to.x - ux * head, to.y - uy * head};
  // The shaft stops at the head's base, so its square end does not blunt the tip.
  line(from, base, col, width);
  fill_triangle(to, {base.x - uy * head * 0.45, base.y + ux * head * 0.45},
                {base.x + uy * head * 0.45, base.y - ux * head * 0.45}, col);
}

std::unique_ptr<Painter> cairo_painter(cairo_t* cr, TextMeasure& measure) {
  return std::make_unique<CairoPainter>(cr, measure);
}

}  // namespace inspect::paint
