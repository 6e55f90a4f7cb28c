/*
 * Tests where a number's box or a leader line may sit on the face panel without touching dots,
 * arrows or circle lines. Marks can be gathered once by face_marks and tested with clear_of, or
 * worked out afresh by clear_of_marks for a circle and its neighbours alone; both turn positions
 * and velocities, relative to the frame's body, into panel points through the plan's face. An
 * arrow is represented by four points along its direction, so arrow clearance is a matter of
 * point-to-box distances. Nothing here keeps state between calls.
 */
#include "inspect/label_clearance.hpp"

#include <algorithm>
#include <cmath>

namespace inspect {

double distance_to_segment(Point q, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length2 = dx * dx + dy * dy;
  // The projection of q onto the line, held to the segment's ends. With a = (0,0), b = (10,0) and
  // q = (13,4), 1.3 becomes 1 and the distance is hypot(3,4) = 5. When a and b coincide, t stays 0
  // and the distance is to that point, without dividing by zero.
  double t =
      length2 > 0.0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy));
}

// The room a circle's number takes, its baseline's middle at `at`, `width` wide.
Box number_box(Point at, double width, double font) {
  double pad = 0.2 * font;
  // y grows downward, so most of the box lies above the baseline: font 10 gives pad 2, a top 9.5
  // above it and a bottom 4.5 below.
  return {at.x - width / 2.0 - pad, at.y - 0.75 * font - pad, width + 2.0 * pad, font + 2.0 * pad};
}

// Whether the segment from a to b passes through the box (or within `gap` of it).
bool segment_meets(Point a, Point b, const Box& box, double gap) {
  double length = std::hypot(b.x - a.x, b.y - a.y);
  // The segment is tested at sampled points, at most 0.25 * gap or 0.5 apart, whichever is larger.
  // The floor of 0.5 keeps a zero gap from dividing by zero, and at least two steps keep t defined
  // when a equals b.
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
  // Each segment's ends must lie on different sides of the other's line. A zero counts as not
  // positive, so collinear segments, even overlapping ones, do not cross.
  return ((d1 > 0.0) != (d2 > 0.0)) && ((d3 > 0.0) != (d4 > 0.0));
}

FaceMarks face_marks(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                     const PicturePlan& p) {
  FaceMarks m;
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    if (!p.dotted[i]) continue;
    for (std::size_t k : d.circles[i].members) {
      const snapshot::Particle& q = snap.particles[k];
      Point dot = p.face.at(q.pos - d.frame.body);
      m.dots.push_back(dot);
      // Pushed together with the dot, so dotCircle[n] is the circle of dots[n]; arrowPoints has no
      // such index.
      m.dotCircle.push_back(i);
      if (p.arrowLength[i] > 0.0) {
        Point dir = p.face.direction(q.vel - d.frame.bodyVelocity);
        // The last share lies beyond the arrow's nominal length, which keeps labels off the space
        // just past its tip as well.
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
bool crosses_no_circle(const PicturePlan& p, const Box& box, std::size_t own) {
  const Point c = p.face.centre;
  // Nearest and farthest distances of the box from the centre; near is 0 when the centre is
  // inside. A box from (3,4) to (6,8) about a centre at (0,0) gives 5 and 10, so with font 10 any
  // other circle of radius 4 to 11 rejects it.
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

// Whether `box` keeps clear of the dots and arrows of circle i and its neighbours.
bool clear_of_marks(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const PicturePlan& p,
                    std::size_t i, const Box& box) {
  Point middle{box.left + box.width / 2.0, box.top + box.height / 2.0};
  auto distance_to_box = [&](Point q) {
    double dx = std::max(std::fabs(q.x - middle.x) - box.width / 2.0, 0.0);
    double dy = std::max(std::fabs(q.y - middle.y) - box.height / 2.0, 0.0);
    return std::hypot(dx, dy);
  };
  // Starting at 0 for the first circle avoids wrapping the unsigned i - 1; the second condition
  // stops at the last circle.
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

}  // namespace inspect
