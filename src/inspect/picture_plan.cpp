#include "inspect/picture_plan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace inspect {

namespace {

// Proportions of the drawing, as fractions of the distance at which the particle farthest out
// is drawn (218 points in a picture without options).
constexpr double kInnerShare = 0.156;    // the innermost circle on a logarithmic scale
constexpr double kArrowShare = 0.147;    // the longest arrow
constexpr double kDotShare = 0.0275;     // the largest dot
constexpr double kShortestArrow = 0.33;  // in units of the smallest text
constexpr double kArrowRoom = 1.5;       // along a circle between arrows, likewise
// Dots as large as this share of the room between them and their neighbours; a circle whose
// charges stand closer than 1 / kDotShareOfGap smallest dots becomes a band, and so does a
// circle of more than kFewCharges charges that close to the next circle.
constexpr double kDotShareOfGap = 0.32;
constexpr std::size_t kFewCharges = 24;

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
  p.bodyLabel = plan_body_label(snap, d, p, measure);
  plan_ring_labels(snap, d, p, measure);
  p.marked = d.culprit;
  return p;
}

}  // namespace inspect
