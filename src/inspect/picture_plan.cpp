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

// Ring numbers on the ray: the outermost circle first, then the innermost, then the roundest
// numbers from the inside out, each where its text overlaps no number placed before it and
// stays clear of the central body and its charge; a number with no room is left out.
void ring_labels(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, PicturePlan& p,
                 paint::TextMeasure& measure) {
  std::size_t n = d.circles.size();
  if (n == 0) return;
  double font = p.geometry.font;
  double pad = 0.2 * font;
  // The body, and its charge just above it.
  double body = p.central_radius();
  char charge[32];
  std::snprintf(charge, sizeof charge, "%+g", snap.particles.front().charge);
  double half = std::max(body, measure.width(charge, font) / 2.0) + pad;
  Box centre{p.face.centre.x - half, p.face.centre.y - body - 1.3 * font, 2.0 * half,
             2.0 * body + 1.3 * font + pad};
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
  Point ray{std::cos(p.labelAngle), -std::sin(p.labelAngle)};
  for (std::size_t i : order) {
    double px = p.circlePx[i];
    if (px < body + font) continue;
    Point at{p.face.centre.x + ray.x * px, p.face.centre.y + ray.y * px + 0.35 * font};
    double width = measure.width(std::to_string(i + 1), font, true);
    Box box{at.x - width / 2.0 - pad, at.y - 0.75 * font - pad, width + 2.0 * pad,
            font + 2.0 * pad};
    if (box.overlaps(centre)) continue;
    bool clear = std::none_of(p.labels.begin(), p.labels.end(),
                              [&](const RingLabel& l) { return l.box.overlaps(box); });
    if (clear) p.labels.push_back({i, at, box});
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
        if (box.overlaps(centre)) continue;
        bool clear = std::none_of(p.labels.begin(), p.labels.end(), [&](const RingLabel& l) { return l.box.overlaps(box); });
        if (clear && clear_of_marks(snap, d, p, i, box)) {
          p.labels.push_back({i, at, box});
          break;
        }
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
  ring_labels(snap, d, p, measure);
  p.marked = d.culprit;
  return p;
}

}  // namespace inspect
