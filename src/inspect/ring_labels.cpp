// The labels of the face panel: each circle's number on a ray clear of the dots and arrows, on
// another ray, or in a row with leader lines where circles stand too close for theirs; and the
// central body's charge beside the body or in a corner with a line to it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "inspect/label_clearance.hpp"
#include "inspect/painter.hpp"
#include "inspect/picture_plan.hpp"

namespace inspect {

namespace {

constexpr double kLabelAngle = -0.9;  // radians: lower right of the face panel
// Up to this many circles, a circle whose number has no room on the numbers' ray tries others.
constexpr std::size_t kRaysUpTo = 40;
constexpr int kLabelRays = 24;

// The ray for the ring numbers: of a few dozen directions, the one whose numbers keep farthest
// from the dots and arrows on their circles, the lower right when several do equally well.
double label_angle(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                   const PicturePlan& p, const std::vector<std::size_t>& labelled) {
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

// How round a circle number is: 1000s first, then 500s, 100s, 50s, 10s, 5s, the rest.
int roundness(std::size_t number) {
  int level = 0;
  for (std::size_t step : {1000, 500, 100, 50, 10, 5}) {
    if (number % step == 0) return 6 - level;
    ++level;
  }
  return 0;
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

}  // namespace

BodyLabel plan_body_label(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                          const PicturePlan& p, paint::TextMeasure& measure) {
  return body_label(snap, p, face_marks(snap, d, p), measure);
}

// Ring numbers on the ray: the outermost circle first, then the innermost, then the roundest
// numbers from the inside out, each where its text overlaps no number placed before it and
// stays clear of the central body and its charge; a number with no room is left out.
void plan_ring_labels(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                      PicturePlan& p, paint::TextMeasure& measure) {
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
      bool labelled = std::any_of(p.labels.begin(), p.labels.end(),
                                  [&](const RingLabel& l) { return l.circle == i; });
      double px = p.circlePx[i];
      if (labelled || px < body + font) continue;
      double width = measure.width(std::to_string(i + 1), font, true);
      for (int m = 1; m < kLabelRays; ++m) {
        // The opposite ray first, then outward from it in both senses.
        int step = (m + 1) / 2 * (m % 2 == 0 ? 1 : -1);
        double angle = p.labelAngle + std::numbers::pi +
                       2.0 * std::numbers::pi * (m == 1 ? 0 : step) / kLabelRays;
        Point at{p.face.centre.x + std::cos(angle) * px,
                 p.face.centre.y - std::sin(angle) * px + 0.35 * font};
        Box box{at.x - width / 2.0 - pad, at.y - 0.75 * font - pad, width + 2.0 * pad,
                font + 2.0 * pad};
        if (box.overlaps(centre) || box.overlaps(p.bodyLabel.box) || !crosses_no_circle(p, box, i))
          continue;
        bool clear = std::none_of(p.labels.begin(), p.labels.end(),
                                  [&](const RingLabel& l) { return l.box.overlaps(box); });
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

}  // namespace inspect
