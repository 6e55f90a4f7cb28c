#include "inspect/picture_plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "inspect/painter.hpp"

namespace inspect {

namespace {

// Proportions of the drawing, as fractions of the distance at which the particle farthest out
// is drawn (218 points in a picture without options).
constexpr double kInnerShare = 0.156;    // the innermost circle on a logarithmic scale
constexpr double kArrowShare = 0.147;    // the longest arrow
constexpr double kDotShare = 0.0275;     // the largest dot
constexpr double kLabelAngle = -0.9;     // radians: lower right of the face panel
constexpr double kShortestArrow = 0.33;  // in units of the smallest text
constexpr double kArrowRoom = 1.5;       // along a circle between arrows, likewise
// Dots as large as this share of the room between them and their neighbours; a circle whose
// charges stand closer than 1 / kDotShareOfGap smallest dots becomes a band, and so does a
// circle of more than kFewCharges charges that close to the next circle.
constexpr double kDotShareOfGap = 0.32;
constexpr std::size_t kFewCharges = 24;
// Up to this many circles, a circle whose number has no room on the numbers' ray tries others.
constexpr std::size_t kRaysUpTo = 40;
constexpr int kLabelRays = 24;

// The line in which the plane of the circles meets the 1-2 plane of the file: looking along it
// shows the plane edge-on with its tilt against axis 3.
snapshot::Vec3 line_of_nodes(snapshot::Vec3 axis) {
  snapshot::Vec3 c = snapshot::cross(snapshot::Vec3{0.0, 0.0, 1.0}, axis);
  if (snapshot::norm(c) < 1e-12) return {1.0, 0.0, 0.0};
  return unit(c);
}

RadialScale radial_scale(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const PlanGeometry& g) {
  RadialScale s;
  double reach = 0.0;
  for (const snapshot::Particle& q : snap.particles) reach = std::max(reach, snapshot::norm(q.pos - d.frame.body));
  s.outer = reach > 0.0 ? reach : 1.0;
  s.outerPx = g.reach;
  if (!d.circles.empty()) {
    double inner = d.circles.front().radius;
    double outer = d.circles.back().radius;
    if (inner > 0.0 && outer / inner > kLogSpan && s.outer > inner) {
      s.logarithmic = true;
      s.inner = inner;
      s.innerPx = kInnerShare * g.reach;
    }
  }
  return s;
}

// The edge-on view looking along `look` (a direction in the charges' plane): axis 3 of the file,
// as far as it is seen, points up.
View edge_view(snapshot::Vec3 look, const PlanGeometry& g, const RadialScale& scale) {
  snapshot::Vec3 up{0.0, 0.0, 1.0};
  if (std::fabs(dot(up, look)) > 1e-12) up = unit(up - dot(up, look) * look);
  return View{snapshot::cross(up, look), up, g.edgeCentre, scale};
}

// Charges of dotted circles that the edge-on view puts on the central body or next to it.
std::size_t hidden(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const PicturePlan& p,
                   const View& v) {
  double room = p.central_radius() + p.dot + 0.5 * p.geometry.font;
  std::size_t count = 0;
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    if (!p.dotted[i]) continue;
    for (std::size_t k : d.circles[i].members) {
      Point at = v.at(snap.particles[k].pos - d.frame.body);
      if (std::hypot(at.x - v.centre.x, at.y - v.centre.y) < room) ++count;
    }
  }
  return count;
}

// Looking along the line of nodes shows the tilt as it is, but charges on that line sit behind
// or in front of the central body (one circle of 2 shows nothing else). The view is turned
// about the axis by the smallest angle, up to 30 degrees, that hides the fewest charges.
void choose_edge_view(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, PicturePlan& p) {
  snapshot::Vec3 across = snapshot::cross(d.frame.axis, p.nodes);
  double bestTurn = 0.0;
  std::size_t fewest = std::numeric_limits<std::size_t>::max();
  for (int m = 0; m <= 30 && fewest > 0; ++m) {
    int step = (m + 1) / 2 * (m % 2 == 0 ? 1 : -1);  // 0, -1, 1, -2, 2, ...
    double turn = step * 2.0 * std::numbers::pi / 180.0;
    snapshot::Vec3 look = std::cos(turn) * p.nodes + std::sin(turn) * across;
    std::size_t n = hidden(snap, d, p, edge_view(look, p.geometry, p.face.scale));
    if (n < fewest) {
      fewest = n;
      bestTurn = turn;
    }
  }
  p.edgeTurn = bestTurn;
  p.edgeLook = std::cos(bestTurn) * p.nodes + std::sin(bestTurn) * across;
  p.edge = edge_view(p.edgeLook, p.geometry, p.face.scale);
}

// Each circle as dots or as a band, and the size of the dots.
void dots_and_bands(const snapshot::Diagnostics& d, PicturePlan& p) {
  double least = std::max(1.2, 0.1 * p.geometry.font);
  double largest = std::max(2.0 * least, kDotShare * p.geometry.reach);
  double tightest = std::numeric_limits<double>::infinity();
  std::size_t n = d.circles.size();
  for (std::size_t i = 0; i < n; ++i) {
    double px = p.circlePx[i];
    double inner = px - (i > 0 ? p.circlePx[i - 1] : 0.0);
    double outer = i + 1 < n ? p.circlePx[i + 1] - px : std::numeric_limits<double>::infinity();
    std::size_t charges = d.circles[i].charges;
    double along = charges > 1 ? 2.0 * std::numbers::pi * px / static_cast<double>(charges)
                               : std::numeric_limits<double>::infinity();
    // Dots that touch along a circle make patterns the charges do not have, and so do many
    // dots that run into the next circles'; a few dots a circle keep their places, in lines
    // where the charges stand in lines.
    bool apart = kDotShareOfGap * std::min(inner, outer) >= least || charges <= kFewCharges;
    bool dotted = kDotShareOfGap * along >= least && apart;
    p.dotted.push_back(dotted);
    if (dotted) tightest = std::min({tightest, inner, outer, along});
    p.circleWidth.push_back(
        std::clamp(0.4 * std::min(inner, outer), 0.25, d.circles[i].balanced() ? 1.0 : 1.6));
  }
  p.dot = std::isfinite(tightest) ? std::clamp(kDotShareOfGap * tightest, least, largest) : least;
  p.band = 1.6 * least;
}

double distance_to_segment(Point q, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length2 = dx * dx + dy * dy;
  double t =
      length2 > 0.0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy));
}

// The ray for the ring numbers: of a few dozen directions, the one whose numbers keep farthest
// from the dots and arrows on their circles, the lower right when several do equally well.
double label_angle(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const PicturePlan& p,
                   const std::vector<std::size_t>& labelled) {
  constexpr int kDirections = 48;
  double enough = 1.2 * p.geometry.font;  // clear enough, no need to look further
  double best = kLabelAngle;
  double bestRoom = -1.0;
  for (int m = 0; m < kDirections; ++m) {
    // Tried from the lower right outward in both senses.
    int step = (m + 1) / 2 * (m % 2 == 0 ? 1 : -1);
    double angle = kLabelAngle + 2.0 * std::numbers::pi * step / kDirections;
    Point ray{std::cos(angle), -std::sin(angle)};
    double room = enough;
    for (std::size_t i : labelled) {
      if (!p.dotted[i]) continue;
      Point at{p.face.centre.x + ray.x * p.circlePx[i], p.face.centre.y + ray.y * p.circlePx[i]};
      const snapshot::CircleReport& c = d.circles[i];
      for (std::size_t j = 0; j < c.members.size() && room > 0.0; ++j) {
        const snapshot::Particle& q = snap.particles[c.members[j]];
        Point dot = p.face.at(q.pos - d.frame.body);
        Point dir = p.face.direction(q.vel - d.frame.bodyVelocity);
        double reach = p.dot + 1.3 * p.arrowLength[i];
        Point tip{dot.x + dir.x * reach, dot.y + dir.y * reach};
        room = std::min(room, distance_to_segment(at, dot, tip) - p.dot);
      }
    }
    if (room > bestRoom) {
      bestRoom = room;
      best = angle;
    }
    if (bestRoom >= enough) break;
  }
  return best;
}

// Whether `box` keeps clear of the dots and arrows of circle i and its neighbours.
bool clear_of_marks(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const PicturePlan& p,
                    std::size_t i, const Box& box) {
  Point middle{box.left + box.width / 2.0, box.top + box.height / 2.0};
  auto distance_to_box = [&](Point q) {
    double dx = std::max(std::fabs(q.x - middle.x) - box.width / 2.0, 0.0);
    double dy = std::max(std::fabs(q.y - middle.y) - box.height / 2.0, 0.0);
    return std::hypot(dx, dy);
  };
  for (std::size_t j = i > 0 ? i - 1 : 0; j <= i + 1 && j < d.circles.size(); ++j) {
    if (!p.dotted[j]) continue;
    for (std::size_t k : d.circles[j].members) {
      const snapshot::Particle& q = snap.particles[k];
      Point dot = p.face.at(q.pos - d.frame.body);
      if (distance_to_box(dot) < p.dot + 0.1 * p.geometry.font) return false;
      if (p.arrowLength[j] > 0.0) {
        Point dir = p.face.direction(q.vel - d.frame.bodyVelocity);
        for (double share : {0.35, 0.7, 1.0, 1.3}) {
          double reach = p.dot + share * p.arrowLength[j];
          if (distance_to_box({dot.x + dir.x * reach, dot.y + dir.y * reach}) < 0.15 * p.geometry.font) return false;
        }
      }
    }
  }
  return true;
}

// How round a circle number is: 1000s first, then 500s, 100s, 50s, 10s, 5s, the rest.
int roundness(std::size_t number) {
  int level = 0;
  for (std::size_t step : {1000, 500, 100, 50, 10, 5}) {
    if (number % step == 0) return 6 - level;
    ++level;
  }
  return 0;
}

// The room a circle's number takes, its baseline's middle at `at`, `width` wide.
Box number_box(Point at, double width, double font) {
  double pad = 0.2 * font;
  return {at.x - width / 2.0 - pad, at.y - 0.75 * font - pad, width + 2.0 * pad, font + 2.0 * pad};
}

// Whether the segment from a to b passes through the box (or within `gap` of it).
bool segment_meets(Point a, Point b, const Box& box, double gap) {
  double length = std::hypot(b.x - a.x, b.y - a.y);
  int steps = std::max(2, static_cast<int>(std::ceil(length / std::max(0.25 * gap, 0.5))));
  for (int i = 0; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
    if (x >= box.left - gap && x <= box.left + box.width + gap && y >= box.top - gap &&
        y <= box.top + box.height + gap) {
      return true;
    }
  }
  return false;
}

// Whether the segments a-b and c-d cross.
bool segments_cross(Point a, Point b, Point c, Point d) {
  auto side = [](Point p, Point q, Point r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  return ((d1 > 0.0) != (d2 > 0.0)) && ((d3 > 0.0) != (d4 > 0.0));
}

// Every dot on the face panel and points along its arrow, by circle: what a number and a
// leader line keep clear of.
struct FaceMarks {
  std::vector<Point> dots;
  std::vector<std::size_t> dotCircle;
  std::vector<Point> arrowPoints;
};

FaceMarks face_marks(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                     const PicturePlan& p) {
  FaceMarks m;
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    if (!p.dotted[i]) continue;
    for (std::size_t k : d.circles[i].members) {
      const snapshot::Particle& q = snap.particles[k];
      Point dot = p.face.at(q.pos - d.frame.body);
      m.dots.push_back(dot);
      m.dotCircle.push_back(i);
      if (p.arrowLength[i] > 0.0) {
        Point dir = p.face.direction(q.vel - d.frame.bodyVelocity);
        for (double share : {0.35, 0.7, 1.0, 1.3}) {
          double reach = p.dot + share * p.arrowLength[i];
          m.arrowPoints.push_back({dot.x + dir.x * reach, dot.y + dir.y * reach});
        }
      }
    }
  }
  return m;
}

double distance_to_box(Point q, const Box& box) {
  double dx = std::max({box.left - q.x, 0.0, q.x - box.left - box.width});
  double dy = std::max({box.top - q.y, 0.0, q.y - box.top - box.height});
  return std::hypot(dx, dy);
}

// Whether the box crosses no circle's line but circle `own`'s (none: every circle's): between
// two lines, inside the innermost or beyond the outermost.
bool crosses_no_circle(const PicturePlan& p, const Box& box,
                       std::size_t own = std::numeric_limits<std::size_t>::max()) {
  const Point c = p.face.centre;
  double near = std::hypot(std::max({box.left - c.x, 0.0, c.x - box.left - box.width}),
                           std::max({box.top - c.y, 0.0, c.y - box.top - box.height}));
  double far = 0.0;
  for (double x : {box.left, box.left + box.width}) {
    for (double y : {box.top, box.top + box.height})
      far = std::max(far, std::hypot(x - c.x, y - c.y));
  }
  double gap = 0.1 * p.geometry.font;
  for (std::size_t i = 0; i < p.circlePx.size(); ++i) {
    if (i != own && p.circlePx[i] >= near - gap && p.circlePx[i] <= far + gap) return false;
  }
  return true;
}

// Whether the box keeps `dotGap` from every dot and `arrowGap` from every arrow.
bool clear_of(const FaceMarks& marks, const Box& box, double dotGap, double arrowGap) {
  return std::all_of(marks.dots.begin(), marks.dots.end(),
                     [&](Point q) { return distance_to_box(q, box) >= dotGap; }) &&
         std::all_of(marks.arrowPoints.begin(), marks.arrowPoints.end(),
                     [&](Point q) { return distance_to_box(q, box) >= arrowGap; });
}

// The central body's charge just above it when the innermost circle leaves room for it (with
// the dots on that circle); otherwise in a corner of the drawing whose label crosses no circle
// and keeps clear of the dots and arrows (the upper left when none does), with a thin line to
// the body; or, in a figure whose key names it, nowhere.
BodyLabel body_label(const snapshot::Snapshot& snap, const PicturePlan& p, const FaceMarks& marks,
                     paint::TextMeasure& measure) {
  double f = p.geometry.font;
  BodyLabel b;
  char charge[32];
  std::snprintf(charge, sizeof charge, "%+g", snap.particles.front().charge);
  const Point at = p.face.centre;  // the body is drawn at the centre
  double r = p.central_radius();
  double width = measure.width(charge, f);
  double innermost = p.circlePx.empty() ? p.geometry.reach * 2.0 : p.circlePx.front();
  double corner = std::hypot(width / 2.0, r + 0.25 * f + 0.85 * f);  // the label's top corners
  if (corner + p.dot + 2.0 < innermost) {
    b.text = charge;
    b.at = {at.x - width / 2.0, at.y - r - 0.25 * f};
    b.box = {b.at.x, b.at.y - 0.85 * f, width, 1.1 * f};
    return b;
  }
  if (p.geometry.bodyInKey) return b;
  b.text = std::string("central body ") + charge;
  double textWidth = measure.width(b.text, f);
  double half = p.geometry.half;
  const Point corners[] = {{at.x - half + 1.3 * f, at.y - half + 1.2 * f},
                           {at.x + half - 1.3 * f - textWidth, at.y - half + 1.2 * f},
                           {at.x - half + 1.3 * f, at.y + half - 0.5 * f},
                           {at.x + half - 1.3 * f - textWidth, at.y + half - 0.5 * f}};
  auto box_at = [&](Point start) { return Box{start.x, start.y - 0.85 * f, textWidth, 1.1 * f}; };
  Point chosen = corners[0];
  for (const Point& start : corners) {
    if (crosses_no_circle(p, box_at(start)) &&
        clear_of(marks, box_at(start), p.dot + 0.15 * f, 0.15 * f)) {
      chosen = start;
      break;
    }
  }
  b.at = chosen;
  b.box = box_at(chosen);
  b.pointer = true;
  // The line starts under the label, or above it in a lower corner.
  b.from = {chosen.x + std::min(3.3 * f, textWidth / 2.0),
            chosen.y + (chosen.y < at.y ? 0.4 * f : -1.0 * f)};
  return b;
}

// Numbers for the circles `group` (in increasing order) in a row away from them, each with a
// leader line toward the centre that ends on its circle, where the row and its lines keep clear of
// every other number, the central body and its label, the circles' lines, dots and arrows, and
// inside the drawing: of a few dozen directions, the one with the shortest lines. False when there
// is no such row.
bool leader_row(const std::vector<std::size_t>& group, PicturePlan& p, const FaceMarks& marks,
                const Box& centre, paint::TextMeasure& measure) {
  double f = p.geometry.font;
  const Point c = p.face.centre;
  const std::size_t m = group.size();
  std::vector<double> widths;
  double widest = 0.0;
  for (std::size_t i : group) {
    widths.push_back(measure.width(std::to_string(i + 1), f, true));
    widest = std::max(widest, widths.back());
  }
  const Box unit = number_box({0.0, 0.0}, widest, f);
  const double bw = unit.width, bh = unit.height;
  const double outermost = p.circlePx[group.back()];
  const double clearance = p.dot + 0.15 * f;
  // Whether a leader from `from` to `to` on circle i, from the number in `box`, keeps its end off
  // the charges (further off its own circle's), passes through no other number, the centre or
  // the body's label, crosses neither the body label's line nor another leader line;
  // it may cross the other circles anywhere.
  auto leader_clear = [&](Point from, Point to, std::size_t i, const Box& box,
                          const std::vector<RingLabel>& row) {
    for (std::size_t j = 0; j < marks.dots.size(); ++j) {
      const Point q = marks.dots[j];
      if (std::hypot(q.x - to.x, q.y - to.y) < (marks.dotCircle[j] == i ? clearance : p.dot + 0.3))
        return false;
    }
    for (const std::vector<RingLabel>* labels :
         {static_cast<const std::vector<RingLabel>*>(&p.labels), &row}) {
      for (const RingLabel& l : *labels) {
        if (segment_meets(from, to, l.box, 0.1 * f) ||
            (l.leader && segments_cross(from, to, l.from, l.to)))
          return false;
      }
    }
    if (segment_meets(from, to, centre, 0.0) || segment_meets(from, to, p.bodyLabel.box, 0.1 * f))
      return false;
    if (p.bodyLabel.pointer) {
      for (int t = 0; t <= 20; ++t) {
        const double share = t / 20.0;
        const Point q{p.bodyLabel.from.x + share * (c.x - p.bodyLabel.from.x),
                      p.bodyLabel.from.y + share * (c.y - p.bodyLabel.from.y)};
        if (distance_to_segment(q, from, to) < 0.3 * f || distance_to_box(q, box) < 0.2 * f)
          return false;
      }
    }
    return true;
  };
  std::vector<RingLabel> best;
  double bestLength = std::numeric_limits<double>::infinity();
  constexpr int kDirections = 48;
  for (int dir = 0; dir < kDirections; ++dir) {
    int step = (dir + 1) / 2 * (dir % 2 == 0 ? 1 : -1);
    double angle = p.labelAngle + std::numbers::pi + 2.0 * std::numbers::pi * step / kDirections;
    Point u{std::cos(angle), -std::sin(angle)};  // outward, on the screen
    Point v{-u.y, u.x};                          // along the row
    // The numbers read from left to right, or from the top down in a row that stands upright.
    if (v.x < -1e-9 || (std::fabs(v.x) <= 1e-9 && v.y < 0.0)) v = {-v.x, -v.y};
    // Boxes along the row stand apart in x or in y.
    double pitch = std::min((bw + 0.15 * f) / std::max(std::fabs(v.x), 1e-9),
                            (bh + 0.15 * f) / std::max(std::fabs(v.y), 1e-9));
    double first = -0.5 * static_cast<double>(m - 1) * pitch;
    double extent = 0.5 * bw * std::fabs(u.x) + 0.5 * bh * std::fabs(u.y);  // a box's half along u
    for (double R = outermost + extent + 0.6 * f; R + extent <= p.geometry.half * 1.5;
         R += 0.25 * f) {
      if (R - extent - outermost >= bestLength) break;
      std::vector<RingLabel> row;
      bool fits = true;
      for (std::size_t k = 0; k < m && fits; ++k) {
        double s = first + static_cast<double>(k) * pitch;
        Point middle{c.x + R * u.x + s * v.x, c.y + R * u.y + s * v.y};
        Point at{middle.x, middle.y + 0.25 * f};
        Box box = number_box(at, widths[k], f);
        // Inside the drawing, clear of the centre, the body's label and every number.
        if (box.left < c.x - p.geometry.half || box.left + box.width > c.x + p.geometry.half ||
            box.top < c.y - p.geometry.half || box.top + box.height > c.y + p.geometry.half) {
          fits = false;
          break;
        }
        if (box.overlaps(centre) || box.overlaps(p.bodyLabel.box)) fits = false;
        for (const RingLabel& l : p.labels) fits = fits && !l.box.overlaps(box);
        for (const RingLabel& l : row) fits = fits && !l.box.overlaps(box);
        fits = fits && crosses_no_circle(p, box) && clear_of(marks, box, clearance, 0.15 * f);
        // The line from the box's edge toward the centre, to its circle, ending a little to
        // either side of straight where that keeps its end off the charges: the lines of a row
        // fan out from the circles and never cross.
        double distance = std::hypot(middle.x - c.x, middle.y - c.y);
        Point w{(middle.x - c.x) / distance, (middle.y - c.y) / distance};
        double start = distance -
                       (0.5 * box.width * std::fabs(w.x) + 0.5 * box.height * std::fabs(w.y)) -
                       0.15 * f;
        double r = p.circlePx[group[k]];
        Point from{c.x + start * w.x, c.y + start * w.y};
        Point to{};
        bool ends = false;
        for (int t = 0; t < 13 && fits && !ends && start - r >= 0.6 * f; ++t) {
          int turn = (t + 1) / 2 * (t % 2 == 0 ? 1 : -1);
          double endAngle = std::atan2(w.y, w.x) + turn * 0.06 * f / r;
          to = {c.x + r * std::cos(endAngle), c.y + r * std::sin(endAngle)};
          ends = leader_clear(from, to, group[k], box, row);
        }
        fits = fits && ends;
        row.push_back(
            {.circle = group[k], .at = at, .box = box, .leader = true, .from = from, .to = to});
      }
      if (!fits) continue;
      bestLength = R - extent - outermost;
      best = std::move(row);
      break;
    }
  }
  if (best.empty()) return false;
  p.labels.insert(p.labels.end(), best.begin(), best.end());
  return true;
}

// A row with leader lines for the circles `run`, or, where it has no room, for each half of
// them, and so on down to single circles.
void leader_rows_of(const std::vector<std::size_t>& run, PicturePlan& p, const FaceMarks& marks,
                    const Box& centre, paint::TextMeasure& measure) {
  if (run.empty() || leader_row(run, p, marks, centre, measure) || run.size() == 1) return;
  const auto middle = run.begin() + static_cast<std::ptrdiff_t>((run.size() + 1) / 2);
  leader_rows_of(std::vector<std::size_t>(run.begin(), middle), p, marks, centre, measure);
  leader_rows_of(std::vector<std::size_t>(middle, run.end()), p, marks, centre, measure);
}

// Circles still without a number get one in a row with leader lines. Neighbouring circles
// without one, with at most one numbered circle between them, share a row, which that circle's
// number joins so that the row reads in order (1 2 3 4); a group with no room for its row
// tries its runs of circles without a number, each in halves where it has no room either.
void leader_rows(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, PicturePlan& p,
                 const Box& centre, paint::TextMeasure& measure) {
  const std::size_t n = d.circles.size();
  auto numbered = [&](std::size_t i) {
    return std::any_of(p.labels.begin(), p.labels.end(),
                       [&](const RingLabel& l) { return l.circle == i; });
  };
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < n; ++i) {
    if (!numbered(i)) missing.push_back(i);
  }
  if (missing.empty()) return;
  const FaceMarks marks = face_marks(snap, d, p);
  std::size_t from = 0;
  while (from < missing.size()) {
    std::size_t to = from;
    while (to + 1 < missing.size() && missing[to + 1] <= missing[to] + 2) ++to;
    std::vector<std::size_t> group;
    for (std::size_t i = missing[from]; i <= missing[to]; ++i) group.push_back(i);
    // The numbers of the circles inside the group join its row, and come back when it has none.
    std::vector<RingLabel> joined;
    std::erase_if(p.labels, [&](const RingLabel& l) {
      bool inside = l.circle >= group.front() && l.circle <= group.back();
      if (inside) joined.push_back(l);
      return inside;
    });
    if (joined.empty()) {
      leader_rows_of(group, p, marks, centre, measure);
    } else if (!leader_row(group, p, marks, centre, measure)) {
      p.labels.insert(p.labels.end(), joined.begin(), joined.end());
      std::vector<std::size_t> run;
      for (std::size_t k = from; k <= to + 1; ++k) {
        if (!run.empty() && (k > to || missing[k] != run.back() + 1)) {
          leader_rows_of(run, p, marks, centre, measure);
          run.clear();
        }
        if (k <= to) run.push_back(missing[k]);
      }
    }
    from = to + 1;
  }
}

// Ring numbers on the ray: the outermost circle first, then the innermost, then the roundest
// numbers from the inside out, each where its text overlaps no number placed before it and
// stays clear of the central body and its charge; a number with no room is left out.
void ring_labels(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, PicturePlan& p,
                 paint::TextMeasure& measure) {
  std::size_t n = d.circles.size();
  if (n == 0) return;
  double font = p.geometry.font;
  double pad = 0.2 * font;
  // The body (its charge's label is p.bodyLabel.box).
  double body = p.central_radius();
  Box centre{p.face.centre.x - body - pad, p.face.centre.y - body - pad, 2.0 * (body + pad),
             2.0 * (body + pad)};
  std::vector<std::size_t> order;
  order.push_back(n - 1);
  if (n > 1) order.push_back(0);
  std::vector<std::size_t> rest;
  for (std::size_t i = 1; i + 1 < n; ++i) rest.push_back(i);
  std::stable_sort(rest.begin(), rest.end(), [](std::size_t a, std::size_t b) {
    return roundness(a + 1) > roundness(b + 1);
  });
  order.insert(order.end(), rest.begin(), rest.end());

  // A first ray from the circles that could carry a number, then the numbers along it.
  std::vector<std::size_t> candidates;
  double lastPx = -1e9;
  for (std::size_t i = 0; i < n; ++i) {
    if (p.circlePx[i] < body + font || p.circlePx[i] - lastPx < 2.0 * font) continue;
    candidates.push_back(i);
    lastPx = p.circlePx[i];
  }
  p.labelAngle = label_angle(snap, d, p, candidates);
  // Up to kRaysUpTo circles, a number on its circle crosses no other circle's line, which would
  // leave a reader to guess which line it names; beyond, the numbers on the ray are a ruler.
  const bool few = n <= kRaysUpTo;
  Point ray{std::cos(p.labelAngle), -std::sin(p.labelAngle)};
  for (std::size_t i : order) {
    double px = p.circlePx[i];
    if (px < body + font) continue;
    Point at{p.face.centre.x + ray.x * px, p.face.centre.y + ray.y * px + 0.35 * font};
    double width = measure.width(std::to_string(i + 1), font, true);
    Box box{at.x - width / 2.0 - pad, at.y - 0.75 * font - pad, width + 2.0 * pad,
            font + 2.0 * pad};
    if (box.overlaps(centre) || box.overlaps(p.bodyLabel.box) ||
        (few && !crosses_no_circle(p, box, i)))
      continue;
    bool clear = std::none_of(p.labels.begin(), p.labels.end(),
                              [&](const RingLabel& l) { return l.box.overlaps(box); });
    if (clear) p.labels.push_back({.circle = i, .at = at, .box = box});
  }
  // Circles left without a number on the ray try other rays, the opposite one first, each
  // where the number overlaps no other number, stays clear of the centre and of the dots and
  // arrows of its own circle and its neighbours. (Many circles keep to the one ray: their
  // numbers would only crowd the drawing.)
  if (n <= kRaysUpTo) {
    for (std::size_t i = 0; i < n; ++i) {
      bool labelled = std::any_of(p.labels.begin(), p.labels.end(), [&](const RingLabel& l) { return l.circle == i; });
      double px = p.circlePx[i];
      if (labelled || px < body + font) continue;
      double width = measure.width(std::to_string(i + 1), font, true);
      for (int m = 1; m < kLabelRays; ++m) {
        // The opposite ray first, then outward from it in both senses.
        int step = (m + 1) / 2 * (m % 2 == 0 ? 1 : -1);
        double angle = p.labelAngle + std::numbers::pi + 2.0 * std::numbers::pi * (m == 1 ? 0 : step) / kLabelRays;
        Point at{p.face.centre.x + std::cos(angle) * px, p.face.centre.y - std::sin(angle) * px + 0.35 * font};
        Box box{at.x - width / 2.0 - pad, at.y - 0.75 * font - pad, width + 2.0 * pad, font + 2.0 * pad};
        if (box.overlaps(centre) || box.overlaps(p.bodyLabel.box) || !crosses_no_circle(p, box, i))
          continue;
        bool clear = std::none_of(p.labels.begin(), p.labels.end(), [&](const RingLabel& l) { return l.box.overlaps(box); });
        if (clear && clear_of_marks(snap, d, p, i, box)) {
          p.labels.push_back({.circle = i, .at = at, .box = box});
          break;
        }
      }
    }
    leader_rows(snap, d, p, centre, measure);
    for (std::size_t i = 0; i < n; ++i) {
      if (std::none_of(p.labels.begin(), p.labels.end(),
                       [&](const RingLabel& l) { return l.circle == i; })) {
        p.unnumbered.push_back(i);
      }
    }
  }
  std::sort(p.labels.begin(), p.labels.end(),
            [](const RingLabel& a, const RingLabel& b) { return a.circle < b.circle; });
}

void arrows(const snapshot::Diagnostics& d, PicturePlan& p) {
  // Arrows on the circles far enough apart to keep them apart, from the outermost inward;
  // on every charge of those up to kMostArrows, beyond on every k-th, and never so many that
  // they crowd each other.
  double apart = p.geometry.font;
  p.withArrows.assign(d.circles.size(), false);
  std::size_t arrowCharges = 0;
  double outerPx = std::numeric_limits<double>::infinity();
  for (std::size_t i = d.circles.size(); i-- > 0;) {
    if (outerPx - p.circlePx[i] < apart) continue;
    p.withArrows[i] = true;
    ++p.arrowCircles;
    arrowCharges += d.circles[i].charges;
    outerPx = p.circlePx[i];
  }
  p.arrowStride = std::max<std::size_t>(1, (arrowCharges + kMostArrows - 1) / kMostArrows);
  // And at least kArrowRoom apart along the outermost circle, the one with the most room.
  if (p.arrowCircles > 0) {
    std::size_t outermost = d.circles.size() - 1;
    double along = 2.0 * std::numbers::pi * p.circlePx[outermost] /
                   static_cast<double>(d.circles[outermost].charges);
    double needed = std::ceil(kArrowRoom * p.geometry.font / along);
    if (needed > static_cast<double>(p.arrowStride)) {
      p.arrowStride = static_cast<std::size_t>(
          std::min(needed, static_cast<double>(d.circles[outermost].charges)));
    }
  }

  // Each circle's arrows as long as the room between the charges that carry one allows; the
  // first of them staggered from circle to circle by the golden ratio.
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    double golden = 0.6180339887498949 * static_cast<double>(i);
    p.arrowStart.push_back(static_cast<std::size_t>((golden - std::floor(golden)) *
                                                    static_cast<double>(p.arrowStride)));
    std::size_t count = (d.circles[i].charges + p.arrowStride - 1) / p.arrowStride;
    double room = count > 1 ? 2.0 * std::numbers::pi * p.circlePx[i] / static_cast<double>(count)
                            : 2.0 * p.circlePx[i];
    // Small circles, short arrows.
    double longest = std::min(kArrowShare * p.geometry.reach, 0.6 * p.circlePx[i]);
    double length = std::min(longest, 0.7 * room - p.dot);
    // A head without a shaft says nothing: a circle with no room for more has no arrows.
    if (p.withArrows[i] && length < kShortestArrow * p.geometry.font) {
      p.withArrows[i] = false;
      --p.arrowCircles;
    }
    p.arrowLength.push_back(p.withArrows[i] ? length : 0.0);
  }
}

}  // namespace

double RadialScale::px(double lU) const {
  if (!logarithmic) return outerPx * lU / outer;
  if (lU <= inner) return innerPx * lU / inner;
  return innerPx + (outerPx - innerPx) * std::log(lU / inner) / std::log(outer / inner);
}

Point View::at(snapshot::Vec3 offset) const {
  double a = dot(offset, right);
  double b = dot(offset, up);
  double length = std::hypot(a, b);
  if (!(length > 0.0)) return centre;
  double k = scale.px(length) / length;
  return {centre.x + k * a, centre.y - k * b};
}

Point View::direction(snapshot::Vec3 v) const {
  double a = dot(v, right);
  double b = dot(v, up);
  double length = std::hypot(a, b);
  if (!(length > 0.0)) return {};
  return {a / length, -b / length};
}

double PicturePlan::central_radius() const {
  return std::clamp(dot * 1.7, 0.375 * geometry.font, 0.75 * geometry.font);
}

PicturePlan plan_picture(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const PlanGeometry& g,
                         paint::TextMeasure& measure) {
  PicturePlan p;
  p.geometry = g;
  snapshot::Vec3 axis = d.frame.axis;
  p.nodes = line_of_nodes(axis);
  RadialScale scale = radial_scale(snap, d, g);
  p.face = View{p.nodes, snapshot::cross(axis, p.nodes), g.faceCentre, scale};
  for (const snapshot::CircleReport& c : d.circles) p.circlePx.push_back(scale.px(c.radius));
  dots_and_bands(d, p);
  choose_edge_view(snap, d, p);
  p.length = plan_length_scale(d, scale, measure, g.font);
  arrows(d, p);
  p.bodyLabel = body_label(snap, p, face_marks(snap, d, p), measure);
  ring_labels(snap, d, p, measure);
  p.marked = d.culprit;
  return p;
}

}  // namespace inspect
