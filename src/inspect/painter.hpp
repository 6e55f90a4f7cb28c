#pragma once
// The picture's drawing primitives, in its own terms: colours, dots, lines, arrows, boxes and
// text with an optional white halo. Two painters draw them: one through cairo (PNG and PDF)
// and one that writes SVG itself, so that every text of an SVG picture is a <text> element an
// editor can change (cairo's SVG surface draws the glyphs as outlines).
//
// Text is measured apart from either painter, always the same way (DejaVu Sans through cairo,
// metrics not hinted), so that the layout of a picture is the same in every format.
#include <cairo.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "inspect/plane.hpp"

namespace inspect::paint {

struct Colour {
  double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
};

constexpr Colour hex(unsigned rgb, double alpha = 1.0) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

constexpr Colour kInk = hex(0x222222);
constexpr Colour kGrey = hex(0x555555);
constexpr Colour kCharge = hex(0x1f5fbf);
constexpr Colour kCentre = hex(0xd0312d);
constexpr Colour kCircle = hex(0x8c8c8c);
constexpr Colour kBadCircle = hex(0xe8481c);
constexpr Colour kArrow = hex(0x1a9a4a);
constexpr Colour kAxis = hex(0x7b3fa0);
constexpr Colour kGood = hex(0x1a7a3a);
constexpr Colour kWhite = hex(0xffffff);

const char* const kFont = "DejaVu Sans";

// Lines that must be told apart (one per circle): the twelve colours of Paul Tol's qualitative
// scheme of 2012, made to stay distinct for readers with either of the common colour-blind
// visions, each with a dash pattern of its own among the colours of about the same lightness,
// so that a print in grey keeps them apart too. Beyond twelve the colours come round again with
// the next dash pattern.
enum class Dash { solid, dashed, dotted, dashDot };
struct LineStyle {
  Colour colour;
  Dash dash = Dash::solid;
};
inline constexpr std::size_t kDistinctLines = 12;
LineStyle line_style(std::size_t index);
// The lengths of the dashes and gaps of a pattern, for a line `width` wide; empty for a solid
// line.
std::vector<double> dash_lengths(Dash dash, double width);

enum class Anchor { start, middle, end };

// Widths of text as the painters draw it.
class TextMeasure {
 public:
  TextMeasure();
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;
  double width(const std::string& utf8, double size, bool bold = false);

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// `text` broken at blanks into lines no wider than `room` (a word wider than that on a line of
// its own, cut between characters).
std::vector<std::string> wrap(TextMeasure& measure, const std::string& text, double size, bool bold,
                              double room);

// The text, cut at its end and marked with an ellipsis when it is wider than `room`.
std::string fitted(TextMeasure& measure, std::string text, double size, bool bold, double room);

// The bohr radius as a figure writes it: a with a lowered 0.
inline constexpr const char* kBohrSymbol = "a\u2080";

// A power of ten as a figure writes it, the exponent raised: "10⁻³" (10 to the -3).
std::string power_of_ten(int exponent);

class Painter {
 public:
  explicit Painter(TextMeasure& measure) : measure_(measure) {}
  virtual ~Painter() = default;

  virtual void fill_circle(Point c, double r, Colour col) = 0;
  virtual void stroke_circle(Point c, double r, Colour col, double width) = 0;
  virtual void line(Point a, Point b, Colour col, double width, double dash = 0.0) = 0;
  // A line through `points` in a style of line_style().
  virtual void polyline(const std::vector<Point>& points, const LineStyle& style, double width) = 0;
  virtual void fill_triangle(Point a, Point b, Point c, Colour col) = 0;
  // A box with rounded corners, filled and edged.
  virtual void box(double left, double top, double width, double height, double radius, Colour fill,
                   Colour edge, double edgeWidth) = 0;
  // Only what falls inside `box` is drawn from here until unclip().
  virtual void clip(const Box& box) = 0;
  virtual void unclip() = 0;
  // Parts of the picture that belong together (a circle's dots, the legend): a group in SVG.
  virtual void begin_group(const std::string& /*id*/) {}
  virtual void end_group() {}
  // Ends the picture (the SVG painter writes the end of its document).
  virtual void finish() {}

  double text_width(const std::string& utf8, double size, bool bold = false) {
    return measure_.width(utf8, size, bold);
  }
  TextMeasure& measure() { return measure_; }

  // Writes `utf8` with its baseline at `at`; a halo is a white outline that keeps the text
  // readable over lines and dots. Returns the width.
  double text(Point at, const std::string& utf8, double size, Colour col, bool bold = false,
              Anchor anchor = Anchor::start, bool halo = false) {
    double width = text_width(utf8, size, bold);
    double x = at.x - (anchor == Anchor::middle ? width / 2.0
                       : anchor == Anchor::end  ? width
                                                : 0.0);
    draw_text({x, at.y}, utf8, size, col, bold, halo, width);
    return width;
  }

  // A shaft with a filled head at `to`.
  void arrow(Point from, Point to, Colour col, double width, double longestHead = 7.0);

 protected:
  // The text starting at `at` (its left end on the baseline), `width` wide.
  virtual void draw_text(Point at, const std::string& utf8, double size, Colour col, bool bold,
                         bool halo, double width) = 0;

 private:
  TextMeasure& measure_;
};

// Draws on a cairo context (an image or PDF surface).
std::unique_ptr<Painter> cairo_painter(cairo_t* cr, TextMeasure& measure);

// Writes an SVG document `width` by `height` points into `out`, its end at finish()
// (svg_painter.cpp).
std::unique_ptr<Painter> svg_painter(std::string& out, TextMeasure& measure, double width,
                                     double height, const std::string& title);

}  // namespace inspect::paint
