// The painter that writes SVG: every mark as an element of its own, in points, lengths to two
// decimals; text as text, in the font the picture was measured with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "inspect/painter.hpp"

namespace inspect::paint {

namespace {

// Rounds to two decimals, then drops trailing zeros and a bare point: 12.50 becomes "12.5" and
// 100.00 becomes "100". The format always prints a point for a finite value, so the loop stops
// there and never eats the zeros of the whole part.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // A tiny negative such as -0.004 prints as "-0.00" and is cut down to "-0"; it is written as
  // plain zero.
  return s == "-0" ? "0" : s;
}

std::string rgb(Colour c) {
  char buf[8];
  // Clamping before scaling keeps each channel within 0 to 255, so two hex digits always do and
  // "#rrggbb" with its terminator just fills the eight bytes. A channel of 0.5 gives 127.5,
  // rounded to 128, written 80.
  auto byte = [](double v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
  };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

// Works byte by byte, which is sound for UTF-8 because the bytes of a multi-byte character are all
// 0x80 or above. The apostrophe passes unchanged, so an attribute holding this text must stand in
// double quotes.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string fill(Colour c) {
  std::string s = " fill=\"" + rgb(c) + "\"";
  // Full opacity is the SVG default and is left out; an alpha of 0.5 adds fill-opacity="0.5".
  if (c.a < 1.0) s += " fill-opacity=\"" + number(c.a) + "\"";
  return s;
}

std::string stroke(Colour c, double width) {
  // SVG fills a shape with black unless told otherwise, so an outline has to say fill="none".
  std::string s = " fill=\"none\" stroke=\"" + rgb(c) + "\" stroke-width=\"" + number(width) + "\"";
  if (c.a < 1.0) s += " stroke-opacity=\"" + number(c.a) + "\"";
  return s;
}

// Appends each mark to the caller's string as it is called, so later marks lie over earlier ones
// and nothing is kept for redrawing. The constructor opens the svg element and finish() closes it;
// the XML is well formed only if every clip() has its unclip(), every begin_group() its
// end_group(), properly nested, and finish() comes last, once.
class SvgPainter : public Painter {
 public:
  SvgPainter(std::string& out, TextMeasure& measure, double width, double height,
             const std::string& title)
      : Painter(measure), out_(out) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The viewBox repeats the size given in pt, so one user unit is one point and coordinates go
    // out unscaled.
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + number(width) +
            "pt\" height=\"" + number(height) + "pt\" viewBox=\"0 0 " + number(width) + " " +
            number(height) + "\">\n";
    out_ += "<title>" + escaped(title) + "</title>\n";
    // SVG has no background of its own; this white sheet comes first so that it lies beneath every
    // mark.
    out_ += "<rect width=\"" + number(width) + "\" height=\"" + number(height) +
            "\" fill=\"#ffffff\"/>\n";
  }

  void fill_circle(Point c, double r, Colour col) override {
    out_ += "<circle cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) + "\" r=\"" + number(r) +
            "\"" + fill(col) + "/>\n";
  }

  void stroke_circle(Point c, double r, Colour col, double width) override {
    out_ += "<circle cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) + "\" r=\"" + number(r) +
            "\"" + stroke(col, width) + "/>\n";
  }

  void line(Point a, Point b, Colour col, double width, double dash) override {
    out_ += "<path d=\"M" + number(a.x) + " " + number(a.y) + "L" + number(b.x) + " " +
            number(b.y) + "\"" + stroke(col, width);
    // The gap is 0.7 of the dash: a dash of 4 gives "4 2.8". Zero means a solid line.
    if (dash > 0.0) out_ += " stroke-dasharray=\"" + number(dash) + " " + number(dash * 0.7) + "\"";
    out_ += "/>\n";
  }

  void polyline(const std::vector<Point>& points, const LineStyle& style, double width) override {
    // One point makes no segment, and front() below needs at least one.
    if (points.size() < 2) return;
    out_ += "<path d=\"M" + number(points.front().x) + " " + number(points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) {
      out_ += "L" + number(points[i].x) + " " + number(points[i].y);
    }
    out_ += "\"" + stroke(style.colour, width) + " stroke-linejoin=\"round\"";
    const std::vector<double> dashes = dash_lengths(style.dash, width);
    // No dash lengths means a solid line. Round caps lengthen each dash by half the stroke width
    // at both ends, which narrows the gaps by a full width.
    if (!dashes.empty()) {
      out_ += " stroke-linecap=\"round\" stroke-dasharray=\"";
      for (std::size_t i = 0; i < dashes.size(); ++i) out_ += (i > 0 ? " " : "") + number(dashes[i]);
      out_ += "\"";
    }
    out_ += "/>\n";
  }

  void clip(const Box& b) override {
    // Counting up before use gives clip1, clip2 and so on, so each url(#...) finds its own
    // rectangle within the document.
    const std::string id = "clip" + std::to_string(++clips_);
    out_ += "<clipPath id=\"" + id + "\"><rect x=\"" + number(b.left) + "\" y=\"" + number(b.top) +
            "\" width=\"" + number(b.width) + "\" height=\"" + number(b.height) + "\"/></clipPath>\n";
    // The group stays open: all that is drawn until unclip() is cut to the box.
    out_ += "<g clip-path=\"url(#" + id + ")\">\n";
  }
  void unclip() override { out_ += "</g>\n"; }

  void fill_triangle(Point a, Point b, Point c, Colour col) override {
    out_ += "<path d=\"M" + number(a.x) + " " + number(a.y) + "L" + number(b.x) + " " +
            number(b.y) + "L" + number(c.x) + " " + number(c.y) + "Z\"" + fill(col) + "/>\n";
  }

  void box(double left, double top, double width, double height, double r, Colour fillColour,
           Colour edge, double edgeWidth) override {
    out_ += "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" + number(width) +
            "\" height=\"" + number(height) + "\"";
    if (r > 0.0) out_ += " rx=\"" + number(r) + "\"";
    out_ += fill(fillColour);
    // stroke() would not do here: it writes a fill of its own, and an attribute given twice makes
    // the XML malformed.
    if (edgeWidth > 0.0) {
      out_ += " stroke=\"" + rgb(edge) + "\" stroke-width=\"" + number(edgeWidth) + "\"";
    }
    out_ += "/>\n";
  }

  void begin_group(const std::string& id) override { out_ += "<g id=\"" + escaped(id) + "\">\n"; }
  void end_group() override { out_ += "</g>\n"; }
  void finish() override { out_ += "</svg>\n"; }

 protected:
  void draw_text(Point at, const std::string& utf8, double size, Colour col, bool bold, bool halo,
                 double /*width*/) override {
    out_ += "<text x=\"" + number(at.x) + "\" y=\"" + number(at.y) +
            "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"" + number(size) +
            "\"";
    if (bold) out_ += " font-weight=\"bold\"";
    out_ += fill(col);
    // paint-order puts the white outline under the letters, so it covers the lines behind them
    // without thinning the glyphs. At size 10 the stroke is 3 wide, of which 1.5 shows outside
    // each edge.
    if (halo) {
      out_ += " stroke=\"#ffffff\" stroke-width=\"" + number(0.3 * size) +
              "\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
    }
    out_ += ">" + escaped(utf8) + "</text>\n";
  }

 private:
  // Borrowed, not owned: the string must outlive the painter.
  std::string& out_;
  int clips_ = 0;
};

}  // namespace

// The header, title and white sheet are already in `out` when this returns; the text is a complete
// document only after finish().
std::unique_ptr<Painter> svg_painter(std::string& out, TextMeasure& measure, double width,
                                     double height, const std::string& title) {
  return std::make_unique<SvgPainter>(out, measure, width, height, title);
}

}  // namespace inspect::paint
