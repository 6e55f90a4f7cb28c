#pragma once
// Thin wrappers over cairo's drawing calls, in the picture's own terms: colours, dots, lines,
// arrows and text with an optional white halo.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "inspect/picture_plan.hpp"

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

enum class Anchor { start, middle, end };

class Painter {
 public:
  explicit Painter(cairo_t* cr) : cr_(cr) {}

  void colour(Colour c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }

  void fill_circle(Point c, double r, Colour col) {
    cairo_new_path(cr_);
    cairo_arc(cr_, c.x, c.y, r, 0.0, 2.0 * std::numbers::pi);
    colour(col);
    cairo_fill(cr_);
  }

  void stroke_circle(Point c, double r, Colour col, double width) {
    cairo_new_path(cr_);
    cairo_arc(cr_, c.x, c.y, r, 0.0, 2.0 * std::numbers::pi);
    stroke(col, width);
  }

  void line(Point a, Point b, Colour col, double width, double dash = 0.0) {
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

  // A shaft with a filled head at `to`.
  void arrow(Point from, Point to, Colour col, double width) {
    double dx = to.x - from.x, dy = to.y - from.y;
    double length = std::hypot(dx, dy);
    if (!(length > 0.0)) return;
    double ux = dx / length, uy = dy / length;
    double head = std::min(7.0, 0.45 * length);
    Point base{to.x - ux * head, to.y - uy * head};
    line(from, base, col, width);
    cairo_new_path(cr_);
    cairo_move_to(cr_, to.x, to.y);
    cairo_line_to(cr_, base.x - uy * head * 0.45, base.y + ux * head * 0.45);
    cairo_line_to(cr_, base.x + uy * head * 0.45, base.y - ux * head * 0.45);
    cairo_close_path(cr_);
    colour(col);
    cairo_fill(cr_);
  }

  void panel(double left, double top, double width, double height) {
    cairo_new_path(cr_);
    double r = 8.0;
    cairo_arc(cr_, left + width - r, top + r, r, -std::numbers::pi / 2, 0.0);
    cairo_arc(cr_, left + width - r, top + height - r, r, 0.0, std::numbers::pi / 2);
    cairo_arc(cr_, left + r, top + height - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr_, left + r, top + r, r, std::numbers::pi, 1.5 * std::numbers::pi);
    cairo_close_path(cr_);
    colour(hex(0xfbfbfd));
    cairo_fill_preserve(cr_);
    stroke(hex(0xc9c9d3), 1.0);
  }

  double text_width(const std::string& utf8, double size, bool bold = false) {
    font(size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, utf8.c_str(), &e);
    return e.x_advance;
  }

  // Writes `utf8` with its baseline at `at`; a halo is a white outline that keeps the text
  // readable over lines and dots. Returns the width.
  double text(Point at, const std::string& utf8, double size, Colour col, bool bold = false,
              Anchor anchor = Anchor::start, bool halo = false) {
    double width = text_width(utf8, size, bold);
    double x = at.x - (anchor == Anchor::middle ? width / 2.0 : anchor == Anchor::end ? width : 0.0);
    cairo_new_path(cr_);
    cairo_move_to(cr_, x, at.y);
    if (halo) {
      cairo_text_path(cr_, utf8.c_str());
      cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
      stroke(kWhite, 3.5);
      cairo_move_to(cr_, x, at.y);
    }
    colour(col);
    cairo_show_text(cr_, utf8.c_str());
    cairo_new_path(cr_);
    return width;
  }

 private:
  void font(double size, bool bold) {
    cairo_select_font_face(cr_, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
  }
  void stroke(Colour col, double width) {
    colour(col);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
  }
  cairo_t* cr_;
};

}  // namespace inspect::paint
