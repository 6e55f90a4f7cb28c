#include "inspect/picture_plan.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace inspect {

namespace {

constexpr double kMargin = 62.0;        // between the particle farthest out and the panel edge
constexpr double kInnerPx = 34.0;       // the innermost circle on a logarithmic scale
constexpr double kLongestArrow = 32.0;  // px
constexpr double kLabelRoom = 24.0;     // px between ring numbers along their ray: three digits
constexpr double kArrowCircleRoom = 12.0;  // px between circles that carry arrows
constexpr double kLabelAngle = -0.9;    // radians: lower right of the face panel

// The line in which the plane of the circles meets the 1-2 plane of the file: looking along it
// shows the plane edge-on with its tilt against axis 3.
Vec3 line_of_nodes(Vec3 axis) {
  Vec3 c = cross(Vec3{0.0, 0.0, 1.0}, axis);
  if (norm(c) < 1e-12) return {1.0, 0.0, 0.0};
  return unit(c);
}

RadialScale radial_scale(const Snapshot& snap, const Diagnostics& d) {
  RadialScale s;
  double reach = 0.0;
  for (const Particle& q : snap.particles) reach = std::max(reach, norm(q.pos - d.frame.body));
  s.outer = reach > 0.0 ? reach : 1.0;
  s.outerPx = kPanelSize / 2.0 - kMargin;
  if (!d.circles.empty()) {
    double inner = d.circles.front().radius;
    double outer = d.circles.back().radius;
    if (inner > 0.0 && outer / inner > kLogSpan && s.outer > inner) {
      s.logarithmic = true;
      s.inner = inner;
      s.innerPx = kInnerPx;
    }
  }
  return s;
}

// Where the first of every `stride`-th charge of circle i stands: shifted by the golden ratio
// from circle to circle, so that charges picked alike on every circle do not line up.
std::size_t staggered(std::size_t i, std::size_t stride) {
  double golden = 0.6180339887498949 * static_cast<double>(i);
  return static_cast<std::size_t>((golden - std::floor(golden)) * static_cast<double>(stride));
}

double distance_to_segment(Point q, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length2 = dx * dx + dy * dy;
  double t = length2 > 0.0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy));
}

// The ray for the ring numbers: of a few dozen directions, the one whose numbers keep farthest
// from the dots and arrows on their circles, the lower right when several do equally well.
double label_angle(const Snapshot& snap, const Diagnostics& d, const PicturePlan& p,
                   const std::vector<std::size_t>& labelled) {
  constexpr int kDirections = 48;
  constexpr double kEnough = 14.0;  // px: clear enough, no need to look further
  double best = kLabelAngle;
  double bestRoom = -1.0;
  for (int m = 0; m < kDirections; ++m) {
    // Tried from the lower right outward in both senses.
    int step = (m + 1) / 2 * (m % 2 == 0 ? 1 : -1);
    double angle = kLabelAngle + 2.0 * std::numbers::pi * step / kDirections;
    Point ray{std::cos(angle), -std::sin(angle)};
    double room = kEnough;
    for (std::size_t i : labelled) {
      Point at{p.face.centre.x + ray.x * p.circlePx[i], p.face.centre.y + ray.y * p.circlePx[i]};
      const CircleReport& c = d.circles[i];
      for (std::size_t j = 0; j < c.members.size() && room > 0.0; j += p.dotStride) {
        const Particle& q = snap.particles[c.members[j]];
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
    if (bestRoom >= kEnough) break;
  }
  return best;
}

}  // namespace

double RadialScale::px(double lU) const {
  if (!logarithmic) return outerPx * lU / outer;
  if (lU <= inner) return innerPx * lU / inner;
  return innerPx + (outerPx - innerPx) * std::log(lU / inner) / std::log(outer / inner);
}

Point View::at(Vec3 offset) const {
  double a = dot(offset, right);
  double b = dot(offset, up);
  double length = std::hypot(a, b);
  if (!(length > 0.0)) return centre;
  double k = scale.px(length) / length;
  return {centre.x + k * a, centre.y - k * b};
}

Point View::direction(Vec3 v) const {
  double a = dot(v, right);
  double b = dot(v, up);
  double length = std::hypot(a, b);
  if (!(length > 0.0)) return {};
  return {a / length, -b / length};
}

double round_length(double span) {
  double target = span / 4.0;
  double power = std::pow(10.0, std::floor(std::log10(target)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= target) return step * power;
  }
  return power;
}

PicturePlan plan_picture(const Snapshot& snap, const Diagnostics& d) {
  PicturePlan p;
  Vec3 axis = d.frame.axis;
  p.nodes = line_of_nodes(axis);
  RadialScale scale = radial_scale(snap, d);
  double midY = kPanelTop + kPanelSize / 2.0;
  p.face = View{p.nodes, cross(axis, p.nodes), {kPanelLeft + kPanelSize / 2.0, midY}, scale};
  Vec3 up{0.0, 0.0, 1.0};
  if (std::fabs(dot(up, p.nodes)) > 1e-12) up = unit(up - dot(up, p.nodes) * p.nodes);
  p.edge = View{cross(up, p.nodes), up,
                {kPanelLeft + kPanelSize + kPanelGap + kPanelSize / 2.0, midY}, scale};

  for (const CircleReport& c : d.circles) p.circlePx.push_back(scale.px(c.radius));
  std::size_t charges = 0;
  for (const CircleReport& c : d.circles) charges += c.charges;
  p.dotStride = std::max<std::size_t>(1, (charges + kMostDots - 1) / kMostDots);

  // Dots as large as the gaps between neighbouring circles and charges allow.
  double gap = kPanelSize;
  double previous = 0.0;
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    double px = p.circlePx[i];
    gap = std::min(gap, px - previous);
    std::size_t shown = (d.circles[i].charges + p.dotStride - 1) / p.dotStride;
    if (shown > 1) gap = std::min(gap, 2.0 * std::numbers::pi * px / static_cast<double>(shown));
    previous = px;
  }
  p.dot = std::clamp(0.32 * gap, 1.2, 6.0);

  // Circles drawn thinner as they crowd, so that a thousand of them stay lines, not a disc.
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    double inner = p.circlePx[i] - (i > 0 ? p.circlePx[i - 1] : 0.0);
    double outer = i + 1 < d.circles.size() ? p.circlePx[i + 1] - p.circlePx[i] : inner;
    double widest = d.circles[i].balanced() ? 1.0 : 1.6;
    p.circleWidth.push_back(std::clamp(0.4 * std::min(inner, outer), 0.25, widest));
    p.dotStart.push_back(staggered(i, p.dotStride));
  }

  // Arrows on the circles far enough apart to keep them apart, from the outermost inward;
  // on every charge of those up to kMostArrows, beyond on every k-th.
  p.withArrows.assign(d.circles.size(), false);
  std::size_t arrowCharges = 0;
  double outerPx = 2.0 * kPanelSize;
  for (std::size_t i = d.circles.size(); i-- > 0;) {
    if (outerPx - p.circlePx[i] < kArrowCircleRoom) continue;
    p.withArrows[i] = true;
    ++p.arrowCircles;
    arrowCharges += d.circles[i].charges;
    outerPx = p.circlePx[i];
  }
  p.arrowStride = std::max<std::size_t>(1, (arrowCharges + kMostArrows - 1) / kMostArrows);

  // Each circle's arrows as long as the room between the charges that carry one allows; the
  // first of them staggered from circle to circle.
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    p.arrowStart.push_back(staggered(i, p.arrowStride));
    std::size_t arrows = (d.circles[i].charges + p.arrowStride - 1) / p.arrowStride;
    double room = arrows > 1 ? 2.0 * std::numbers::pi * p.circlePx[i] / static_cast<double>(arrows)
                             : 2.0 * p.circlePx[i];
    double longest = std::min(kLongestArrow, 0.6 * p.circlePx[i]);  // small circles, short arrows
    p.arrowLength.push_back(p.withArrows[i] ? std::min(longest, 0.7 * room - p.dot) : 0.0);
  }

  // Ring numbers on a ray, from the inside out wherever there is room since the last one;
  // the outermost circle always gets its number, if need be in place of its neighbour's.
  std::vector<std::size_t> labelled;
  double lastPx = -kLabelRoom;
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    double px = p.circlePx[i];
    bool last = i + 1 == d.circles.size();
    if (px < 12.0) continue;  // the central body's place
    if (px - lastPx < kLabelRoom) {
      if (!last || labelled.empty()) continue;
      labelled.pop_back();
    }
    labelled.push_back(i);
    lastPx = px;
  }
  p.labelAngle = label_angle(snap, d, p, labelled);
  Point ray{std::cos(p.labelAngle), -std::sin(p.labelAngle)};
  for (std::size_t i : labelled) {
    double px = p.circlePx[i];
    p.labels.push_back({i, {p.face.centre.x + ray.x * px, p.face.centre.y + ray.y * px}});
  }

  p.marked = d.culprit;
  return p;
}

}  // namespace inspect
