#include "inspect/svg.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace inspect {

namespace {

// Canvas and panel geometry, in SVG user units (pixels at 100 %).
constexpr double kWidth = 1200.0;
constexpr double kHeight = 820.0;
constexpr double kPanelTop = 58.0;
constexpr double kPanelSize = 560.0;
constexpr double kPanelGap = 40.0;
constexpr double kPanelLeft = (kWidth - 2.0 * kPanelSize - kPanelGap) / 2.0;
constexpr double kLegendTop = kPanelTop + kPanelSize + 22.0;
constexpr double kMargin = 62.0;  // room between the outermost charge and the panel edge

// Caps that keep a picture of a million charges small enough to open.
constexpr std::size_t kMostDots = 20000;
constexpr std::size_t kCirclesWithArrows = 12;
constexpr std::size_t kArrowsPerCircle = 6;
constexpr double kLongestArrow = 70.0;
constexpr double kShortestArrow = 12.0;
constexpr double kRoomForArrows = 30.0;  // smallest circle radius, in pixels, that gets arrows

const char* const kChargeColour = "#1f5fbf";
const char* const kCentreColour = "#d0312d";
const char* const kCircleColour = "#8c8c8c";
const char* const kBadCircleColour = "#e8481c";
const char* const kArrowColour = "#1a9a4a";
const char* const kAxisColour = "#7b3fa0";
// A white outline under a label keeps it readable over lines and dots.
const char* const kHalo = "stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\"";

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// A direction component for a caption: rounding noise and negative zero shown as 0.
double tidy(double v) { return std::fabs(v) < 5e-4 ? 0.0 : v; }

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// A view: two unit vectors spanning the screen plane (right, up) and the screen centre.
struct View {
  Vec3 right;
  Vec3 up;
  Point centre;
  double scale = 1.0;  // pixels per lU

  Point at(Vec3 offset) const {
    return {centre.x + scale * dot(offset, right), centre.y - scale * dot(offset, up)};
  }
  Point along(Vec3 v, double pixelsPerUnit) const {
    return {pixelsPerUnit * dot(v, right), -pixelsPerUnit * dot(v, up)};
  }
};

// The line in which the plane of the circles meets the 1-2 plane of the file: looking along it
// shows the plane edge-on with its tilt against axis 3.
Vec3 line_of_nodes(Vec3 axis) {
  Vec3 c = cross(Vec3{0.0, 0.0, 1.0}, axis);
  if (norm(c) < 1e-12) return {1.0, 0.0, 0.0};
  return unit(c);
}

class Canvas {
 public:
  explicit Canvas(std::ostream& out) : out_(out) {}

  void circle(Point c, double r, const std::string& style) {
    out_ << "<circle cx=\"" << num(c.x) << "\" cy=\"" << num(c.y) << "\" r=\"" << num(r) << "\" "
         << style << "/>\n";
  }
  void line(Point a, Point b, const std::string& style) {
    out_ << "<line x1=\"" << num(a.x) << "\" y1=\"" << num(a.y) << "\" x2=\"" << num(b.x)
         << "\" y2=\"" << num(b.y) << "\" " << style << "/>\n";
  }
  void text(Point at, const std::string& chars, const std::string& style) {
    out_ << "<text x=\"" << num(at.x) << "\" y=\"" << num(at.y) << "\" " << style << ">"
         << xml_escaped(chars) << "</text>\n";
  }
  void arrow(Point from, Point to) {
    line(from, to, std::string("stroke=\"") + kArrowColour +
                       "\" stroke-width=\"1.6\" marker-end=\"url(#head)\"");
  }
  std::ostream& raw() { return out_; }

 private:
  std::ostream& out_;
};

// A length of 1, 2 or 5 times a power of ten, near a quarter of `span`.
double round_length(double span) {
  double target = span / 4.0;
  double power = std::pow(10.0, std::floor(std::log10(target)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= target) return step * power;
  }
  return power;
}

struct Picture {
  Picture(const Snapshot& s, const Diagnostics& dg) : snap(s), d(dg) {}
  const Snapshot& snap;
  const Diagnostics& d;
  Vec3 nodes;      // viewing direction of the edge-on panel
  View face;       // along the rotation axis
  View edge;       // along the line of nodes
  double dot = 3.0;       // radius of a charge's dot
  double reach = 1.0;     // largest distance of a particle from the centre, lU
  double vMax = 0.0;      // speeds of the circles that get arrows
  double vMin = 0.0;
  bool rootScale = false; // arrow length grows with the square root of the speed
  double longest = kLongestArrow;  // length of the arrow for vMax
  std::vector<bool> withArrows;  // per circle
};

double arrow_length(const Picture& p, double speed) {
  if (p.vMax <= 0.0) return 0.0;
  double share = speed / p.vMax;
  return p.longest * (p.rootScale ? std::sqrt(share) : share);
}

std::size_t arrows_on(const CircleReport& c) { return std::min(kArrowsPerCircle, c.members.size()); }

void plan(Picture& p) {
  const Diagnostics& d = p.d;
  Vec3 axis = d.frame.axis;
  p.nodes = line_of_nodes(axis);
  Vec3 inPlane = cross(axis, p.nodes);
  double reach = 0.0;
  for (const Particle& q : p.snap.particles) reach = std::max(reach, norm(q.pos - d.frame.centre));
  p.reach = reach > 0.0 ? reach : 1.0;
  double scale = (kPanelSize / 2.0 - kMargin) / p.reach;

  double faceX = kPanelLeft + kPanelSize / 2.0;
  double edgeX = kPanelLeft + kPanelSize + kPanelGap + kPanelSize / 2.0;
  double midY = kPanelTop + kPanelSize / 2.0;
  p.face = View{p.nodes, inPlane, {faceX, midY}, scale};
  Vec3 up{0.0, 0.0, 1.0};
  if (std::fabs(dot(up, p.nodes)) > 1e-12) up = unit(up - dot(up, p.nodes) * p.nodes);
  p.edge = View{cross(up, p.nodes), up, {edgeX, midY}, scale};

  // Dots as large as the gaps between neighbouring circles and charges allow.
  double gap = kPanelSize;
  double previous = 0.0;
  for (const CircleReport& c : d.circles) {
    double rho = c.radius * scale;
    gap = std::min(gap, rho - previous);
    if (c.charges > 1) gap = std::min(gap, 2.0 * std::numbers::pi * rho / static_cast<double>(c.charges));
    previous = rho;
  }
  p.dot = std::clamp(0.32 * gap, 1.1, 7.0);

  // Arrows on at most a dozen circles, counted from the outermost inward, none on circles too
  // small to hold them (unless nothing else is left).
  std::size_t n = d.circles.size();
  p.withArrows.assign(n, false);
  std::size_t stride = (n + kCirclesWithArrows - 1) / kCirclesWithArrows;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t fromOut = n - 1 - i;
    bool roomy = d.circles[i].radius * scale >= kRoomForArrows || n <= 3;
    p.withArrows[i] = stride > 0 && fromOut % stride == 0 && roomy;
  }
  bool first = true;
  for (std::size_t i = 0; i < n; ++i) {
    if (!p.withArrows[i]) continue;
    double v = d.circles[i].speed;
    p.vMax = first ? v : std::max(p.vMax, v);
    p.vMin = first ? v : std::min(p.vMin, v);
    first = false;
  }
  // Arrows proportional to the speed unless the slowest would be too short to see; then
  // proportional to its square root. Either way, shorter arrows all round when the arrows of
  // one circle would reach into each other.
  for (bool root : {false, true}) {
    p.rootScale = root;
    p.longest = kLongestArrow;
    for (std::size_t i = 0; i < n; ++i) {
      if (!p.withArrows[i]) continue;
      const CircleReport& c = d.circles[i];
      double arc = 2.0 * std::numbers::pi * c.radius * scale / static_cast<double>(arrows_on(c));
      double length = arrow_length(p, c.speed);
      if (length > 0.8 * arc) p.longest *= 0.8 * arc / length;
    }
    if (arrow_length(p, p.vMin) >= kShortestArrow) break;
  }
}

void defs(Canvas& c) {
  c.raw() << "<defs>\n"
          << "<marker id=\"head\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"7\" "
             "markerHeight=\"7\" orient=\"auto-start-reverse\" markerUnits=\"userSpaceOnUse\">"
          << "<path d=\"M0,0 L10,5 L0,10 z\" fill=\"" << kArrowColour << "\"/></marker>\n"
          << "</defs>\n";
}

void panel_frame(Canvas& c, double left, const std::string& title, const std::string& caption) {
  c.raw() << "<rect x=\"" << num(left) << "\" y=\"" << num(kPanelTop) << "\" width=\""
          << num(kPanelSize) << "\" height=\"" << num(kPanelSize)
          << "\" rx=\"8\" fill=\"#fbfbfd\" stroke=\"#c9c9d3\"/>\n";
  c.text({left + 14.0, kPanelTop + 24.0}, title, "font-size=\"16\" font-weight=\"bold\"");
  c.text({left + 14.0, kPanelTop + 44.0}, caption, "font-size=\"12\" fill=\"#555\"");
}

const char* circle_colour(const CircleReport& c) {
  return c.residual <= kResidualLimit ? kCircleColour : kBadCircleColour;
}

// Every charge of a circle, or every k-th one when the picture would hold too many dots.
std::size_t dot_stride(const Diagnostics& d) {
  std::size_t charges = 0;
  for (const CircleReport& c : d.circles) charges += c.charges;
  return std::max<std::size_t>(1, (charges + kMostDots - 1) / kMostDots);
}

void centre_body(Canvas& c, const Picture& p, const View& v, bool label) {
  const Particle& body = p.snap.particles.front();
  Point at = v.at(body.pos - p.d.frame.centre);
  double r = std::clamp(p.dot * 1.7, 4.5, 10.0);
  c.circle(at, r, std::string("fill=\"") + kCentreColour + "\" stroke=\"#fff\" stroke-width=\"1\"");
  if (label) {
    char q[32];
    std::snprintf(q, sizeof q, "%+g", body.charge);
    c.text({at.x + r + 3.0, at.y - r - 2.0}, q,
           std::string("font-size=\"12\" fill=\"") + kCentreColour + "\" " + kHalo);
  }
}

void face_panel(Canvas& c, const Picture& p) {
  const Diagnostics& d = p.d;
  const View& v = p.face;
  char caption[160];
  std::snprintf(caption, sizeof caption,
                "looking down the rotation axis; the charges turn counter-clockwise");
  panel_frame(c, kPanelLeft, "Seen along the rotation axis", caption);
  for (const CircleReport& circle : d.circles) {
    bool bad = !(circle.residual <= kResidualLimit);
    c.circle(v.centre, circle.radius * v.scale,
             std::string("fill=\"none\" stroke=\"") + circle_colour(circle) + "\" stroke-width=\"" +
                 (bad ? "1.6" : (d.circles.size() > 30 ? "0.6" : "1")) + "\"");
  }
  std::size_t stride = dot_stride(d);
  c.raw() << "<g fill=\"" << kChargeColour << "\">\n";
  for (const CircleReport& circle : d.circles) {
    for (std::size_t i = 0; i < circle.members.size(); i += stride) {
      c.circle(v.at(p.snap.particles[circle.members[i]].pos - d.frame.centre), p.dot, "");
    }
  }
  c.raw() << "</g>\n";
  centre_body(c, p, v, true);

  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    if (!p.withArrows[i]) continue;
    const CircleReport& circle = d.circles[i];
    std::size_t count = arrows_on(circle);
    for (std::size_t a = 0; a < count; ++a) {
      const Particle& q = p.snap.particles[circle.members[a * circle.members.size() / count]];
      Vec3 vel = q.vel - d.frame.drift;
      double speed = norm(vel);
      if (speed <= 0.0) continue;
      double length = arrow_length(p, speed);
      if (length < 3.0) continue;  // a head without a shaft would say nothing
      // From the rim of the dot, so that the dot hides none of the arrow.
      Point centre = v.at(q.pos - d.frame.centre);
      Point rim = v.along(vel, p.dot / speed);
      Point step = v.along(vel, length / speed);
      Point from{centre.x + rim.x, centre.y + rim.y};
      c.arrow(from, {from.x + step.x, from.y + step.y});
    }
  }

  // Scale bar in the lower left corner of the panel.
  double bar = round_length(p.reach);
  double x0 = kPanelLeft + 20.0;
  double y0 = kPanelTop + kPanelSize - 22.0;
  c.line({x0, y0}, {x0 + bar * v.scale, y0}, "stroke=\"#333\" stroke-width=\"2\"");
  c.line({x0, y0 - 4.0}, {x0, y0 + 4.0}, "stroke=\"#333\" stroke-width=\"1\"");
  c.line({x0 + bar * v.scale, y0 - 4.0}, {x0 + bar * v.scale, y0 + 4.0},
         "stroke=\"#333\" stroke-width=\"1\"");
  char label[64];
  std::snprintf(label, sizeof label, "%g lU", bar);
  c.text({x0, y0 - 8.0}, label, "font-size=\"12\" fill=\"#333\"");
}

void edge_panel(Canvas& c, const Picture& p) {
  const Diagnostics& d = p.d;
  const View& v = p.edge;
  double left = kPanelLeft + kPanelSize + kPanelGap;
  char caption[160];
  std::snprintf(caption, sizeof caption,
                "looking along (%.3f, %.3f, %.3f), where the plane meets the 1-2 plane",
                tidy(p.nodes.x), tidy(p.nodes.y), tidy(p.nodes.z));
  panel_frame(c, left, "Seen edge-on", caption);

  // Axis 3 of the file, upward, and the rotation axis with the angle between them.
  double half = kPanelSize / 2.0 - kMargin;
  c.line({v.centre.x, v.centre.y + half}, {v.centre.x, v.centre.y - half},
         "stroke=\"#b5b5b5\" stroke-dasharray=\"2 4\"");
  c.text({v.centre.x + 6.0, v.centre.y - half + 4.0}, "axis 3", "font-size=\"12\" fill=\"#777\"");
  c.line({v.centre.x - half, v.centre.y}, {v.centre.x + half, v.centre.y},
         "stroke=\"#b5b5b5\" stroke-dasharray=\"2 4\"");
  c.text({v.centre.x + half, v.centre.y + 16.0}, "1-2 plane",
         "font-size=\"12\" fill=\"#777\" text-anchor=\"end\"");
  Point a = v.along(d.frame.axis, half);
  c.line({v.centre.x - a.x, v.centre.y - a.y}, {v.centre.x + a.x, v.centre.y + a.y},
         std::string("stroke=\"") + kAxisColour + "\" stroke-width=\"1.2\" stroke-dasharray=\"8 5\"");
  char tilt[64];
  std::snprintf(tilt, sizeof tilt, "rotation axis, tilt %.2f\u00b0", d.tiltDegrees);
  Point tip{v.centre.x + a.x * 0.86, v.centre.y + a.y * 0.86};
  c.text({tip.x + 8.0, tip.y}, tilt,
         std::string("font-size=\"12\" fill=\"") + kAxisColour + "\" " + kHalo);

  // Each circle is seen as a line through the centre.
  Vec3 inPlane = cross(d.frame.axis, p.nodes);
  Point dir = v.along(inPlane, 1.0);
  for (const CircleReport& circle : d.circles) {
    double r = circle.radius * v.scale;
    c.line({v.centre.x - dir.x * r, v.centre.y - dir.y * r},
           {v.centre.x + dir.x * r, v.centre.y + dir.y * r},
           std::string("stroke=\"") + circle_colour(circle) + "\" stroke-width=\"1\"");
  }
  // The central body first: a charge on the line of sight through it stays visible in front.
  centre_body(c, p, v, false);
  std::size_t stride = dot_stride(d);
  c.raw() << "<g fill=\"" << kChargeColour << "\" fill-opacity=\"0.6\">\n";
  for (const CircleReport& circle : d.circles) {
    for (std::size_t i = 0; i < circle.members.size(); i += stride) {
      c.circle(v.at(p.snap.particles[circle.members[i]].pos - d.frame.centre), p.dot, "");
    }
  }
  c.raw() << "</g>\n";
}

void legend(Canvas& c, const Picture& p) {
  const Diagnostics& d = p.d;
  const Trailer& t = p.snap.trailer;
  double x = kPanelLeft + 10.0;
  double y = kLegendTop + 6.0;
  const std::string small = "font-size=\"13\" fill=\"#222\"";

  c.circle({x + 8.0, y}, 6.0, std::string("fill=\"") + kCentreColour + "\"");
  char body[160];
  std::snprintf(body, sizeof body, "central body: charge %+g, mass %.6g mTot",
                p.snap.particles.front().charge, p.snap.particles.front().mass);
  c.text({x + 22.0, y + 4.5}, body, small);
  y += 24.0;
  c.circle({x + 8.0, y}, 4.0, std::string("fill=\"") + kChargeColour + "\"");
  std::string chargeText = "charges on circles";
  if (!d.circles.empty()) {
    const Particle& q = p.snap.particles[d.circles.front().members.front()];
    char buf[120];
    std::snprintf(buf, sizeof buf, ": charge %+g, mass %.6g mTot", q.charge, q.mass);
    chargeText += buf;
  }
  if (dot_stride(d) > 1) chargeText += " (every " + std::to_string(dot_stride(d)) + "th shown)";
  c.text({x + 22.0, y + 4.5}, chargeText, small);
  y += 24.0;
  c.line({x, y}, {x + 16.0, y}, std::string("stroke=\"") + kCircleColour + "\" stroke-width=\"2\"");
  c.line({x + 150.0, y}, {x + 166.0, y},
         std::string("stroke=\"") + kBadCircleColour + "\" stroke-width=\"2\"");
  c.text({x + 22.0, y + 4.5}, "circle in balance", small);
  char bad[80];
  std::snprintf(bad, sizeof bad, "circle out of balance (residual above %.0e)", kResidualLimit);
  c.text({x + 172.0, y + 4.5}, bad, small);
  y += 26.0;

  // Sample arrows at the largest and smallest speed drawn.
  if (p.vMax > 0.0) {
    for (double speed : {p.vMax, p.vMin}) {
      double length = arrow_length(p, speed);
      if (length < 3.0) break;
      c.arrow({x, y}, {x + length, y});
      char buf[96];
      std::snprintf(buf, sizeof buf, "velocity %.4g lU/tU", speed);
      c.text({x + length + 10.0, y + 4.5}, buf, small);
      y += 22.0;
      if (p.vMax == p.vMin) break;
    }
    c.text({x, y + 4.0},
           p.rootScale ? "arrow length grows with the square root of the speed"
                       : "arrow length proportional to the speed",
           "font-size=\"12\" fill=\"#555\"");
  }

  // Units and the verdict, right column.
  double rx = kPanelLeft + kPanelSize + kPanelGap + 10.0;
  double ry = kLegendTop + 10.0;
  auto row = [&](const std::string& s) {
    c.text({rx, ry}, s, small);
    ry += 21.0;
  };
  char buf[200];
  std::snprintf(buf, sizeof buf, "lengths in lU = %.6g, times in tU = %.6g", t.lU, t.vInv * t.lU);
  row(buf);
  std::snprintf(buf, sizeof buf, "masses in mTot = %.6g, speeds in lU/tU (parameter-file units)",
                t.mTot);
  row(buf);
  std::snprintf(buf, sizeof buf, "kinetic energy T = %.6g, Coulomb energy U = %.6g", d.kinetic,
                d.potential);
  row(buf);
  if (d.potential != 0.0) {
    std::snprintf(buf, sizeof buf, "virial ratio 2T/|U| = %.9f (Coulomb coupling 1)", d.virial);
    row(buf);
  }
  if (!d.circles.empty()) {
    const CircleReport& inner = d.circles.front();
    const CircleReport& outer = d.circles.back();
    if (d.circles.size() == 1) {
      std::snprintf(buf, sizeof buf, "circle radius %.6g lU, period %.6g tU", inner.radius,
                    inner.period);
    } else {
      std::snprintf(buf, sizeof buf, "circle radii %.4g to %.4g lU, periods %.4g to %.4g tU",
                    inner.radius, outer.radius, inner.period, outer.period);
    }
    row(buf);
    std::snprintf(buf, sizeof buf, "largest force-balance residual %.2e (circle %zu)",
                  d.largestResidual, d.worstCircle);
    row(buf);
  }
  std::size_t unbalanced = 0;
  for (const CircleReport& circle : d.circles) {
    if (!(circle.residual <= kResidualLimit)) ++unbalanced;
  }
  if (unbalanced > 0) {
    std::snprintf(buf, sizeof buf, "%zu of %zu circles out of balance", unbalanced,
                  d.circles.size());
    row(buf);
  }
  bool pass = d.consistent() && d.balanced();
  c.text({rx, ry + 4.0},
         pass ? "consistent and balanced"
              : (d.consistent() ? "NOT BALANCED" : "NOT CONSISTENT: see the table"),
         std::string("font-size=\"15\" font-weight=\"bold\" fill=\"") +
             (pass ? "#1a7a3a" : kBadCircleColour) + "\"");
}

}  // namespace

std::string xml_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters are not allowed in XML 1.0 text; a file name may hold them.
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') {
          out += '?';
        } else {
          out += ch;
        }
    }
  }
  return out;
}

void write_svg(std::ostream& out, const Snapshot& snap, const Diagnostics& d) {
  Picture p(snap, d);
  plan(p);
  Canvas c(out);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
      << kHeight << "\" viewBox=\"0 0 " << kWidth << " " << kHeight
      << "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">\n";
  c.raw() << "<title>" << xml_escaped("ringinspect: " + snap.name) << "</title>\n";
  defs(c);
  c.raw() << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  char heading[200];
  std::snprintf(heading, sizeof heading, "%zu particles, %zu circle%s, tilt %.2f\u00b0",
                d.particles, d.circles.size(), d.circles.size() == 1 ? "" : "s", d.tiltDegrees);
  c.text({kPanelLeft, 34.0}, snap.name, "font-size=\"20\" font-weight=\"bold\"");
  c.text({kWidth - kPanelLeft, 34.0}, heading, "font-size=\"15\" text-anchor=\"end\" fill=\"#333\"");
  face_panel(c, p);
  edge_panel(c, p);
  legend(c, p);
  out << "</svg>\n";
}

}  // namespace inspect
