#include "inspect/picture_draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "inspect/picture_plan.hpp"
#include "inspect/picture_scene.hpp"
#include "inspect/text_form.hpp"

namespace inspect {

namespace {

using namespace paint;

// A power of ten as a short label: "0.01", "1", "1000", "1e4", "1e-5".
std::string decade_label(int k) {
  if (k >= -2 && k <= 3) return format("%g", std::pow(10.0, k));
  return "1e" + std::to_string(k);
}

// A direction component for a caption: rounding noise and negative zero shown as 0.
double tidy(double v) { return std::fabs(v) < 5e-4 ? 0.0 : v; }

void panel_frame(Scene& s, double left, const std::string& title, const std::string& caption) {
  s.paint.panel(left, kPanelTop, kPanelSize, kPanelSize);
  s.paint.text({left + 14.0, kPanelTop + 24.0}, title, 16.0, kInk, true);
  s.paint.text({left + 14.0, kPanelTop + 43.0}, caption, 12.0, kGrey);
}

Colour circle_colour(const CircleReport& c) { return c.balanced() ? kCircle : kBadCircle; }

void central_body(Scene& s, const View& v, double r) {
  const Particle& body = s.snap.particles.front();
  s.paint.fill_circle(v.at(body.pos - s.d.frame.body), r + 1.0, kWhite);
  s.paint.fill_circle(v.at(body.pos - s.d.frame.body), r, kCentre);
}

double central_radius(const PicturePlan& p) { return std::clamp(p.dot * 1.7, 4.5, 9.0); }

// The central body's charge just above it when the innermost circle leaves room for it (with
// the dots on that circle); otherwise in the panel's upper left corner, clear of every circle,
// with a thin line to the body.
void central_label(Scene& s) {
  const View& v = s.plan.face;
  const Particle& body = s.snap.particles.front();
  Point at = v.at(body.pos - s.d.frame.body);
  double r = central_radius(s.plan);
  std::string charge = format("%+g", body.charge);
  double width = s.paint.text_width(charge, 12.0);
  double innermost = s.plan.circlePx.empty() ? kPanelSize : s.plan.circlePx.front();
  double corner = std::hypot(width / 2.0, r + 3.0 + 10.0);  // the label's top corners
  if (corner + s.plan.dot + 2.0 < innermost) {
    s.paint.text({at.x, at.y - r - 3.0}, charge, 12.0, kCentre, false, Anchor::middle, true);
    return;
  }
  std::string text = "central body " + charge;
  Point label{kPanelLeft + 16.0, kPanelTop + 70.0};
  s.paint.line({label.x + 40.0, label.y + 5.0}, at, hex(0xd0312d, 0.55), 0.8, 3.0);
  s.paint.text(label, text, 12.0, kCentre, false, Anchor::start, true);
}

void charge_dots(Scene& s, const View& v, double alpha) {
  Colour c = kCharge;
  c.a = alpha;
  for (std::size_t n = 0; n < s.d.circles.size(); ++n) {
    const CircleReport& circle = s.d.circles[n];
    for (std::size_t i = s.plan.dotStart[n]; i < circle.members.size(); i += s.plan.dotStride) {
      s.paint.fill_circle(v.at(s.snap.particles[circle.members[i]].pos - s.d.frame.body),
                          s.plan.dot, c);
    }
  }
}

void arrows(Scene& s) {
  const View& v = s.plan.face;
  for (std::size_t i = 0; i < s.d.circles.size(); ++i) {
    const CircleReport& circle = s.d.circles[i];
    double base = s.plan.arrowLength[i];
    if (base < 4.0 || !(circle.speed > 0.0)) continue;  // a head without a shaft says nothing
    for (std::size_t a = s.plan.arrowStart[i]; a < circle.members.size(); a += s.plan.arrowStride) {
      const Particle& q = s.snap.particles[circle.members[a]];
      Vec3 vel = q.vel - s.d.frame.bodyVelocity;
      Point dir = v.direction(vel);
      if (dir.x == 0.0 && dir.y == 0.0) continue;
      // Longer or shorter than its neighbours as the charge is faster or slower than its
      // circle's mean, within limits that keep it on the canvas.
      double length = base * std::clamp(norm(vel) / circle.speed, 0.25, 2.5);
      Point c = v.at(q.pos - s.d.frame.body);
      Point from{c.x + dir.x * s.plan.dot, c.y + dir.y * s.plan.dot};
      s.paint.arrow(from, {from.x + dir.x * length, from.y + dir.y * length}, kArrow, 1.3);
    }
  }
}

void marked_charge(Scene& s) {
  if (s.plan.marked == 0) return;
  const Particle& q = s.snap.particles[s.plan.marked - 1];
  Point c = s.plan.face.at(q.pos - s.d.frame.body);
  s.paint.stroke_circle(c, s.plan.dot + 5.0, kBadCircle, 2.0);
  s.paint.text({c.x + s.plan.dot + 8.0, c.y - s.plan.dot - 6.0},
               "particle " + std::to_string(s.plan.marked), 12.0, kBadCircle, true,
               Anchor::start, true);
}

void ring_numbers(Scene& s) {
  for (const RingLabel& l : s.plan.labels) {
    const CircleReport& c = s.d.circles[l.circle];
    s.paint.text({l.at.x, l.at.y + 4.0}, std::to_string(l.circle + 1), 11.0,
                 c.balanced() ? kInk : kBadCircle, true, Anchor::middle, true);
  }
}

// The length scale: a bar of a round length in the panel's lower left corner, or on a
// logarithmic scale a ruler under the circles with a tick at each power of ten.
void scale_marks(Scene& s) {
  const View& v = s.plan.face;
  const RadialScale& r = v.scale;
  double y0 = kPanelTop + kPanelSize - 20.0;
  if (!r.logarithmic) {
    double bar = round_length(r.outer);
    double x0 = kPanelLeft + 20.0;
    double x1 = x0 + r.px(bar);
    s.paint.line({x0, y0}, {x1, y0}, hex(0x333333), 2.0);
    s.paint.line({x0, y0 - 4.0}, {x0, y0 + 4.0}, hex(0x333333), 1.0);
    s.paint.line({x1, y0 - 4.0}, {x1, y0 + 4.0}, hex(0x333333), 1.0);
    s.paint.text({x0, y0 - 8.0}, format("%g lU", bar), 12.0, hex(0x333333));
    return;
  }
  // The ruler runs right from below the centre, under the circles, at the face panel's scale.
  double cy = kPanelTop + kPanelSize - 44.0;
  Colour ink = hex(0x333333);
  s.paint.line({v.centre.x, cy}, {v.centre.x + r.outerPx, cy}, ink, 1.0);
  s.paint.line({v.centre.x, cy - 4.0}, {v.centre.x, cy + 4.0}, ink, 1.0);
  int first = static_cast<int>(std::ceil(std::log10(r.inner)));
  int last = static_cast<int>(std::floor(std::log10(r.outer)));
  double perDecade = (r.outerPx - r.innerPx) / std::log10(r.outer / r.inner);
  int step = std::max(1, static_cast<int>(std::ceil(34.0 / std::max(perDecade, 1e-9))));
  for (int k = first; k <= last; ++k) {
    double x = v.centre.x + r.px(std::pow(10.0, k));
    bool labelled = (last - k) % step == 0;
    s.paint.line({x, cy - (labelled ? 4.0 : 2.5)}, {x, cy}, ink, 1.0);
    if (labelled) s.paint.text({x, cy + 13.0}, decade_label(k), 10.0, ink, false, Anchor::middle);
  }
  s.paint.text({v.centre.x + r.outerPx + 6.0, cy + 4.0}, "lU", 10.0, ink);
  s.paint.text({kPanelLeft + 20.0, y0 + 6.0},
               "logarithmic radius scale (linear inside the innermost circle)", 12.0, ink);
}

void face_panel(Scene& s) {
  const View& v = s.plan.face;
  panel_frame(s, kPanelLeft, "Seen along the rotation axis",
              "looking down the rotation axis; the charges turn counter-clockwise");
  for (std::size_t i = 0; i < s.d.circles.size(); ++i) {
    const CircleReport& c = s.d.circles[i];
    s.paint.stroke_circle(v.centre, s.plan.circlePx[i], circle_colour(c), s.plan.circleWidth[i]);
  }
  scale_marks(s);
  charge_dots(s, v, 1.0);
  arrows(s);
  central_body(s, v, central_radius(s.plan));
  marked_charge(s);
  ring_numbers(s);
  central_label(s);
}

void edge_panel(Scene& s) {
  const View& v = s.plan.edge;
  double left = kPanelLeft + kPanelSize + kPanelGap;
  const Vec3& n = s.plan.nodes;
  panel_frame(s, left, "Seen edge-on",
              format("looking along (%.3f, %.3f, ", tidy(n.x), tidy(n.y)) +
                  format("%.3f), where the plane meets the 1-2 plane", tidy(n.z)));

  // Axis 3 of the file, upward, and the rotation axis with the angle between them.
  double half = v.scale.outerPx;
  Colour guide = hex(0xb5b5b5);
  s.paint.line({v.centre.x, v.centre.y + half}, {v.centre.x, v.centre.y - half}, guide, 1.0, 2.0);
  s.paint.text({v.centre.x + 6.0, v.centre.y - half + 4.0}, "axis 3", 12.0, hex(0x777777));
  s.paint.line({v.centre.x - half, v.centre.y}, {v.centre.x + half, v.centre.y}, guide, 1.0, 2.0);
  s.paint.text({v.centre.x + half, v.centre.y + 16.0}, "1-2 plane", 12.0, hex(0x777777), false,
               Anchor::end);
  Point a = v.direction(s.d.frame.axis);
  s.paint.line({v.centre.x - a.x * half, v.centre.y - a.y * half},
               {v.centre.x + a.x * half, v.centre.y + a.y * half}, kAxis, 1.2, 8.0);
  s.paint.text({v.centre.x + a.x * half * 0.86 + 8.0, v.centre.y + a.y * half * 0.86},
               format("rotation axis, tilt %.2f\u00b0", s.d.tiltDegrees), 12.0, kAxis, false,
               Anchor::start, true);

  // Each circle is seen as a line through the centre.
  Vec3 inPlane = cross(s.d.frame.axis, n);
  for (const CircleReport& c : s.d.circles) {
    s.paint.line(v.at(-c.radius * inPlane), v.at(c.radius * inPlane), circle_colour(c), 1.0);
  }
  // The central body first: a charge on the line of sight through it stays visible in front.
  central_body(s, v, central_radius(s.plan));
  charge_dots(s, v, 0.6);
}

// The text, cut at its end and marked with an ellipsis when it is wider than `room`.
std::string fitted(Painter& paint, std::string text, double size, double room) {
  if (paint.text_width(text, size, true) <= room) return text;
  const std::string ellipsis = "\u2026";
  if (text.size() > 200) text.resize(200);  // far more than a line holds; the cut below mends it
  while (!text.empty() && paint.text_width(text + ellipsis, size, true) > room) {
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text + ellipsis;
}

}  // namespace

void draw_picture(cairo_t* cr, const Snapshot& snap, const Diagnostics& d) {
  PicturePlan plan = plan_picture(snap, d);
  Painter paint(cr);
  paint.colour(kWhite);
  cairo_paint(cr);
  Scene s{paint, snap, d, plan};

  std::string heading = std::to_string(d.particles) + " particles, " +
                        std::to_string(d.circles.size()) +
                        (d.circles.size() == 1 ? " circle" : " circles") +
                        format(", tilt %.2f\u00b0", d.tiltDegrees);
  double headingWidth = paint.text_width(heading, 15.0);
  // The name as far as it fits beside the heading; it is the file system's bytes, made into
  // text that can be drawn.
  std::string name = fitted(paint, valid_utf8(snap.name), 20.0,
                            kCanvasWidth - 2.0 * kPanelLeft - headingWidth - 30.0);
  paint.text({kPanelLeft, 34.0}, name, 20.0, kInk, true);
  paint.text({kCanvasWidth - kPanelLeft, 34.0}, heading, 15.0, hex(0x333333), false, Anchor::end);

  face_panel(s);
  edge_panel(s);
  legend(s);
}

}  // namespace inspect
