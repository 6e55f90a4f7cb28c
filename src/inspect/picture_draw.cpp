#include "inspect/picture_draw.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "inspect/picture_scene.hpp"
#include "snapshot/text_form.hpp"

namespace inspect {

namespace {

using namespace paint;

constexpr double kDegree = std::numbers::pi / 180.0;

// A direction component for a caption: rounding noise and negative zero shown as 0.
double tidy(double v) { return std::fabs(v) < 5e-4 ? 0.0 : v; }

// A length scale's unit as the picture writes it.
std::string unit_text(const std::string& unit) { return unit == "a0" ? std::string(kBohrSymbol) : unit; }

std::string edge_caption(const PicturePlan& p) {
  const snapshot::Vec3& n = p.edgeLook;
  std::string look =
      format("looking along (%.3f, %.3f, ", tidy(n.x), tidy(n.y)) + format("%.3f)", tidy(n.z));
  if (p.edgeTurn == 0.0) return look + ", where the plane meets the 1-2 plane";
  return look + format(
                    ", turned %.0f\u00b0 about the axis so that no charge hides behind the "
                    "central body",
                    std::fabs(p.edgeTurn) / kDegree);
}

PictureTexts texts_of(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const PicturePlan& plan) {
  PictureTexts t;
  t.name = snapshot::valid_utf8(snap.name);
  t.heading = std::to_string(d.particles) + " particles, " + std::to_string(d.circles.size()) +
              (d.circles.size() == 1 ? " circle" : " circles") +
              format(", tilt %.2f\u00b0", d.tiltDegrees);
  t.faceTitle = "Seen along the rotation axis";
  t.faceCaption = "looking down the rotation axis; the charges turn counter-clockwise";
  t.edgeTitle = "Seen edge-on";
  t.edgeCaption = edge_caption(plan);
  t.logarithmic = plan.face.scale.logarithmic;
  // How far the edge-on view reaches up and down: its particles, and the circles' tilted lines.
  double extent = 0.0;
  for (const snapshot::Particle& q : snap.particles) {
    extent = std::max(extent, std::fabs(plan.edge.at(q.pos - d.frame.body).y - plan.edge.centre.y));
  }
  t.edgeExtent = plan.geometry.reach > 0.0 ? extent / plan.geometry.reach : 1.0;
  t.keys = legend_keys(snap, d, plan);
  t.values = legend_values(snap, d);
  t.compactKeys = compact_key(snap, d, plan);
  return t;
}

// Whether two sets of texts say the same words in the legend and the key (their sizes, which
// the layout measures).
bool same_words(const PictureTexts& a, const PictureTexts& b) {
  auto words = [](const std::vector<LegendRow>& rows) {
    std::vector<std::string> out;
    for (const LegendRow& r : rows) out.push_back(r.text);
    return out;
  };
  return a.edgeCaption == b.edgeCaption && words(a.keys) == words(b.keys) &&
         words(a.values) == words(b.values) && words(a.compactKeys) == words(b.compactKeys);
}

Colour circle_colour(const snapshot::CircleReport& c) { return c.balanced() ? kCircle : kBadCircle; }
Colour band_colour(const snapshot::CircleReport& c) { return c.balanced() ? hex(0x1f5fbf, 0.8) : kBadCircle; }

// The panel's box, its title (the short one where the long one has no room) and caption.
void panel_frame(Scene& s, const PanelBox& p, const std::string& title,
                 const std::string& shortTitle) {
  if (!s.layout.frames) return;  // a figure of its own: the drawings alone
  double f = s.layout.font;
  s.paint.box(p.box.left, p.box.top, p.box.width, p.box.height, 0.67 * f, hex(0xfbfbfd),
              hex(0xc9c9d3), 1.0);
  double room = p.box.width - 2.3 * f;
  const std::string& shown =
      s.paint.text_width(title, s.layout.title_size(), true) <= room ? title : shortTitle;
  s.paint.text({p.box.left + 1.15 * f, p.titleBaseline},
               fitted(s.paint.measure(), shown, s.layout.title_size(), true, room),
               s.layout.title_size(), kInk, true);
  double y = p.captionBaseline;
  for (const std::string& line : p.caption) {
    s.paint.text({p.box.left + 1.15 * f, y}, line, s.layout.caption_size(), kGrey);
    y += 1.3 * f;
  }
}

void central_body(Scene& s, const View& v) {
  const snapshot::Particle& body = s.snap.particles.front();
  double r = s.plan.central_radius();
  s.paint.fill_circle(v.at(body.pos - s.d.frame.body), r + 1.0, kWhite);
  s.paint.fill_circle(v.at(body.pos - s.d.frame.body), r, kCentre);
}

// The central body's charge where the plan put it, with a thin line to the body from a corner
// of the drawing.
void central_label(Scene& s) {
  const BodyLabel& b = s.plan.bodyLabel;
  if (b.text.empty()) return;
  if (b.pointer) {
    s.paint.line(b.from, s.plan.face.centre, hex(0xd0312d, 0.55), 0.8, 0.25 * s.layout.font);
  }
  s.paint.text(b.at, b.text, s.layout.font, kCentre, false, Anchor::start, true);
}

void charge_dots(Scene& s, const View& v, double alpha, const char* panel) {
  Colour c = kCharge;
  c.a = alpha;
  for (std::size_t n = 0; n < s.d.circles.size(); ++n) {
    if (!s.plan.dotted[n]) continue;
    s.paint.begin_group(std::string(panel) + "-charges-" + std::to_string(n + 1));
    for (std::size_t k : s.d.circles[n].members) {
      s.paint.fill_circle(v.at(s.snap.particles[k].pos - s.d.frame.body), s.plan.dot, c);
    }
    s.paint.end_group();
  }
}

void arrows(Scene& s) {
  const View& v = s.plan.face;
  double head = 0.58 * s.layout.font;
  for (std::size_t i = 0; i < s.d.circles.size(); ++i) {
    const snapshot::CircleReport& circle = s.d.circles[i];
    double base = s.plan.arrowLength[i];
    if (!s.plan.withArrows[i] || !(circle.speed > 0.0)) continue;
    for (std::size_t a = s.plan.arrowStart[i]; a < circle.members.size(); a += s.plan.arrowStride) {
      const snapshot::Particle& q = s.snap.particles[circle.members[a]];
      snapshot::Vec3 vel = q.vel - s.d.frame.bodyVelocity;
      Point dir = v.direction(vel);
      if (dir.x == 0.0 && dir.y == 0.0) continue;
      // Longer or shorter than its neighbours as the charge is faster or slower than its
      // circle's mean, within limits that keep it on the canvas.
      double length = base * std::clamp(snapshot::norm(vel) / circle.speed, 0.25, 2.5);
      Point c = v.at(q.pos - s.d.frame.body);
      Point from{c.x + dir.x * s.plan.dot, c.y + dir.y * s.plan.dot};
      s.paint.arrow(from, {from.x + dir.x * length, from.y + dir.y * length}, kArrow, 1.3, head);
    }
  }
}

void marked_charge(Scene& s) {
  if (s.plan.marked == 0) return;
  double f = s.layout.font;
  const snapshot::Particle& q = s.snap.particles[s.plan.marked - 1];
  Point c = s.plan.face.at(q.pos - s.d.frame.body);
  s.paint.stroke_circle(c, s.plan.dot + 0.42 * f, kBadCircle, 2.0);
  s.paint.text({c.x + s.plan.dot + 0.67 * f, c.y - s.plan.dot - 0.5 * f},
               "particle " + std::to_string(s.plan.marked), f, kBadCircle, true, Anchor::start,
               true);
}

void ring_numbers(Scene& s) {
  for (const RingLabel& l : s.plan.labels) {
    if (!l.leader) continue;
    s.paint.line(l.from, l.to, kInk, 0.6);
    s.paint.fill_circle(l.to, std::max(0.9, 0.13 * s.layout.font), kInk);
  }
  for (const RingLabel& l : s.plan.labels) {
    const snapshot::CircleReport& c = s.d.circles[l.circle];
    s.paint.text(l.at, std::to_string(l.circle + 1), s.layout.font,
                 c.balanced() ? kInk : kBadCircle, true, Anchor::middle, true);
  }
}

// The length scale of a panel, under its drawing: a bar of a round length, or on a logarithmic
// scale a ruler from the centre out with its ticks and a note.
void length_scale(Scene& s, const PanelBox& panel) {
  const LengthScale& length = s.plan.length;
  const RadialScale& r = s.plan.face.scale;
  double f = s.layout.font;
  Colour ink = hex(0x333333);
  s.paint.begin_group("scale");
  if (!r.logarithmic) {
    double x0 = panel.box.left + 1.3 * f;
    double x1 = x0 + r.px(length.bar * length.lUPerUnit);
    double y = panel.footerTop + 1.5 * f;
    s.paint.line({x0, y}, {x1, y}, ink, 2.0);
    s.paint.line({x0, y - 0.33 * f}, {x0, y + 0.33 * f}, ink, 1.0);
    s.paint.line({x1, y - 0.33 * f}, {x1, y + 0.33 * f}, ink, 1.0);
    s.paint.text({x0, y - 0.6 * f}, format("%g ", length.bar) + unit_text(length.unit), f, ink);
    s.paint.end_group();
    return;
  }
  double y = panel.footerTop + 0.6 * f;
  double x0 = panel.centre.x;
  s.paint.line({x0, y}, {x0 + r.outerPx, y}, ink, 1.0);
  for (const LengthScale::Tick& t : length.ticks) {
    bool major = !t.label.empty();
    s.paint.line({x0 + t.px, y}, {x0 + t.px, y + (major ? 0.45 : 0.25) * f}, ink,
                 major ? 1.0 : 0.6);
    if (major) s.paint.text({x0 + t.px, y + 1.4 * f}, t.label, f, ink, false, Anchor::middle);
  }
  s.paint.text({x0 + r.outerPx + 0.4 * f, y + 0.35 * f}, unit_text(length.unit), f, ink);
  std::string note = fitted(s.paint.measure(), "logarithmic scale, linear inside circle 1", f,
                            false, panel.box.width - 2.6 * f);
  s.paint.text({panel.box.left + 1.3 * f, y + 2.7 * f}, note, f, ink);
  s.paint.end_group();
}

void face_panel(Scene& s) {
  const PanelBox& panel = s.layout.face;
  if (!panel.shown) return;
  s.paint.begin_group("face-panel");
  const View& v = s.plan.face;
  panel_frame(s, panel, s.texts.faceTitle, "Along the axis");
  for (std::size_t i = 0; i < s.d.circles.size(); ++i) {
    const snapshot::CircleReport& c = s.d.circles[i];
    if (s.plan.dotted[i]) {
      s.paint.stroke_circle(v.centre, s.plan.circlePx[i], circle_colour(c), s.plan.circleWidth[i]);
    } else {
      s.paint.stroke_circle(v.centre, s.plan.circlePx[i], band_colour(c), s.plan.band);
    }
  }
  length_scale(s, panel);
  charge_dots(s, v, 1.0, "face");
  arrows(s);
  central_body(s, v);
  marked_charge(s);
  ring_numbers(s);
  central_label(s);
  s.paint.end_group();
}

void edge_panel(Scene& s) {
  const PanelBox& panel = s.layout.edge;
  if (!panel.shown) return;
  s.paint.begin_group("edge-panel");
  const View& v = s.plan.edge;
  double f = s.layout.font;
  panel_frame(s, panel, s.texts.edgeTitle, "Edge-on");

  // Axis 3 of the file, upward, and the rotation axis with the angle between them; the 1-2
  // plane where it is seen edge-on too. The lines end at the drawing's top and bottom.
  double half = v.scale.outerPx;
  double tall = std::min(half, panel.drawingHeight / 2.0 - 0.2 * f);
  Colour guide = hex(0xb5b5b5);
  Colour note = hex(0x777777);
  s.paint.line({v.centre.x, v.centre.y + tall}, {v.centre.x, v.centre.y - tall}, guide, 1.0, 0.17 * f);
  if (s.plan.edgeTurn == 0.0) {
    s.paint.line({v.centre.x - half, v.centre.y}, {v.centre.x + half, v.centre.y}, guide, 1.0,
                 0.17 * f);
    s.paint.text({v.centre.x + half, v.centre.y + 1.33 * f}, "1-2 plane", f, note, false,
                 Anchor::end);
  }
  // The rotation axis, as far as the drawing is high.
  Point a = v.direction(s.d.frame.axis);
  if (a.y > 0.0) a = {-a.x, -a.y};  // pointing up the screen
  double along = std::fabs(a.y) > 1e-12 ? std::min(half, tall / std::fabs(a.y)) : half;
  Point top{v.centre.x + a.x * along, v.centre.y + a.y * along};
  s.paint.line({v.centre.x - a.x * along, v.centre.y - a.y * along}, top, kAxis, 1.2, 0.67 * f);
  // The labels at the top, each on the side away from the other line: "axis 3" on the side
  // the rotation axis does not lean to, the rotation axis's label beside its own top.
  bool leansLeft = top.x < v.centre.x;
  double labelY = v.centre.y - tall + 0.85 * f;
  double gap = 0.5 * f + std::fabs(top.x - v.centre.x);
  s.paint.text({v.centre.x + (leansLeft ? gap : -gap), labelY}, "axis 3", f, note, false,
               leansLeft ? Anchor::start : Anchor::end, true);
  std::string axisLabel = format("rotation axis, tilt %.2f\u00b0", s.d.tiltDegrees);
  double width = s.paint.text_width(axisLabel, f);
  double right = panel.box.left + panel.box.width - 0.6 * f;
  double left = panel.box.left + 0.6 * f;
  // Beside the axis a little below its top, on its own side, kept inside the panel: lower down,
  // where the axis stands nearer the middle, when the panel's edge would push it onto the axis.
  Point beside;
  double x = 0.0;
  for (double share = 0.8; share > 0.05; share -= 0.05) {
    beside = {v.centre.x + a.x * along * share, v.centre.y + a.y * along * share + 1.8 * f};
    x = std::clamp(leansLeft ? beside.x - 0.67 * f - width : beside.x + 0.67 * f, left,
                   right - width);
    // Where the axis crosses the top of the label's line.
    double labelTop = beside.y - 0.85 * f;
    double axisX =
        std::fabs(a.y) > 1e-12 ? v.centre.x + a.x * (labelTop - v.centre.y) / a.y : v.centre.x;
    if (leansLeft ? x + width <= axisX - 0.3 * f : x >= axisX + 0.3 * f) break;
  }
  s.paint.text({x, beside.y}, axisLabel, f, kAxis, false, Anchor::start, true);

  // Each circle is seen as a line through the centre; a band where its charges crowd.
  snapshot::Vec3 inPlane = snapshot::cross(s.d.frame.axis, s.plan.edgeLook);
  for (std::size_t i = 0; i < s.d.circles.size(); ++i) {
    const snapshot::CircleReport& c = s.d.circles[i];
    Point from = v.at(-c.radius * inPlane), to = v.at(c.radius * inPlane);
    if (s.plan.dotted[i]) {
      s.paint.line(from, to, circle_colour(c), 1.0);
    } else {
      s.paint.line(from, to, band_colour(c), s.plan.band);
    }
  }
  length_scale(s, panel);
  // The central body first: a charge on the line of sight through it stays visible in front.
  central_body(s, v);
  charge_dots(s, v, 0.6, "edge");
  s.paint.end_group();
}

void title(Scene& s) {
  const Layout& l = s.layout;
  if (!l.title) return;
  double f = l.font;
  s.paint.begin_group("title");
  double room = l.width - 2.0 * l.margin;
  double headingSize = 1.25 * f;
  if (l.titleLines.size() == 1) {
    double heading = s.paint.text({l.width - l.margin, l.titleBaseline}, s.texts.heading,
                                  headingSize, hex(0x333333), false, Anchor::end);
    room -= heading + 2.0 * f;
  } else {
    s.paint.text({l.margin, l.titleBaseline + 1.3 * 1.67 * f}, s.texts.heading, headingSize,
                 hex(0x333333));
  }
  // The name as far as it fits; it is the file system's bytes, made into text that can be drawn.
  s.paint.text({l.margin, l.titleBaseline},
               fitted(s.paint.measure(), s.texts.name, 1.67 * f, true, room), 1.67 * f, kInk, true);
  s.paint.end_group();
}

}  // namespace

std::variant<Picture, std::string> prepare_picture(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                                                   const PictureOptions& options,
                                                   TextMeasure& measure) {
  // The plan needs the panels' sizes, the layout the texts that the plan decides: planned
  // first on the default panels, then again on the layout of the texts planned before, twice
  // and until the texts the plan gives are those laid out (at most four times).
  PlanGeometry first;
  first.font = options.font();
  PicturePlan plan = plan_picture(snap, d, first, measure);
  PictureTexts texts = texts_of(snap, d, plan);
  Layout layout;
  for (int pass = 0; pass < 4; ++pass) {
    auto laid = lay_out(options, measure, texts);
    if (auto* error = std::get_if<std::string>(&laid)) return *error;
    layout = std::get<Layout>(std::move(laid));
    plan = plan_picture(snap, d, layout.geometry(), measure);
    PictureTexts planned = texts_of(snap, d, plan);
    const bool same = same_words(planned, texts);
    texts = std::move(planned);
    if (pass >= 1 && same) break;
  }
  return Picture{std::move(layout), std::move(plan), std::move(texts)};
}

PicturePlan plan_picture(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d) {
  TextMeasure measure;
  // A picture without options always has room: its size holds any legend.
  return std::get<Picture>(prepare_picture(snap, d, PictureOptions{}, measure)).plan;
}

void draw_picture(Painter& paint, const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                  const Picture& picture) {
  Scene s{paint, snap, d, picture.plan, picture.layout, picture.texts};
  title(s);
  face_panel(s);
  edge_panel(s);
  legend(s);
  paint.finish();
}

}  // namespace inspect
