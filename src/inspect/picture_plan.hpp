#pragma once
// Where everything of the picture goes, worked out before anything is drawn: the two views,
// the radius scale (linear, or logarithmic when the radii span more than kLogSpan), the size
// of the dots, which circles get a number and which charges an arrow.
#include <cstddef>
#include <string>
#include <vector>

#include "inspect/diagnostics.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

// Canvas and panel geometry, in pixels (points in a PDF).
inline constexpr double kCanvasWidth = 1200.0;
inline constexpr double kCanvasHeight = 860.0;
inline constexpr double kPanelTop = 58.0;
inline constexpr double kPanelSize = 560.0;
inline constexpr double kPanelGap = 40.0;
inline constexpr double kPanelLeft = (kCanvasWidth - 2.0 * kPanelSize - kPanelGap) / 2.0;
inline constexpr double kLegendTop = kPanelTop + kPanelSize + 22.0;

// Radii spanning more than this factor are drawn on a logarithmic scale.
inline constexpr double kLogSpan = 20.0;
// Beyond this many charges on the circles with arrows, arrows go on every k-th charge.
inline constexpr std::size_t kMostArrows = 600;
// Beyond this many charges, dots go on every k-th charge.
inline constexpr std::size_t kMostDots = 20000;

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// Distances from the centre in lU to distances on the canvas: a straight proportion, or a
// logarithm from the innermost circle out (with a straight proportion inside it, so that the
// central body and anything off the circles still has its place).
struct RadialScale {
  bool logarithmic = false;
  double inner = 1.0;    // lU drawn at innerPx (the innermost circle, logarithmic scale)
  double outer = 1.0;    // lU drawn at outerPx (the particle farthest out)
  double innerPx = 0.0;
  double outerPx = 1.0;
  double px(double lU) const;
};

// A view: two unit vectors spanning the screen plane (right, up), the screen centre, and the
// radial scale. A position is drawn at its own place, projected and scaled by its distance.
struct View {
  Vec3 right;
  Vec3 up;
  Point centre;
  RadialScale scale;
  Point at(Vec3 offset) const;
  Point direction(Vec3 v) const;  // a unit vector on the screen, or (0, 0)
};

struct RingLabel {
  std::size_t circle = 0;  // index into Diagnostics::circles
  Point at;
};

struct PicturePlan {
  Vec3 nodes;  // viewing direction of the edge-on panel
  View face;   // along the rotation axis
  View edge;   // along the line of nodes
  double dot = 3.0;
  std::size_t dotStride = 1;    // dots on every dotStride-th charge
  std::vector<std::size_t> dotStart;  // per circle, the charge with the first dot (staggered)
  std::vector<double> circleWidth;    // per circle, px: thinner where circles crowd
  std::vector<bool> withArrows;  // per circle: far enough from the last circle with arrows
  std::size_t arrowCircles = 0;  // circles with arrows
  std::size_t arrowStride = 1;   // arrows on every arrowStride-th charge of those
  // Per circle, the charge (counted from 0) that carries the first arrow: staggered from circle
  // to circle, so that thinned-out arrows (and dots) do not line up in spokes.
  std::vector<std::size_t> arrowStart;
  std::vector<double> arrowLength;  // per circle, px, for a charge at its circle's mean speed;
                                    // 0 on a circle without arrows
  std::vector<double> circlePx;     // per circle, radius on the face panel
  std::vector<RingLabel> labels;
  double labelAngle = 0.0;  // radians, the ray the ring numbers sit on
  // The particle to point out: the one furthest out of balance, the central body or a charge.
  std::size_t marked = 0;  // particle number from 1, 0 for none
};

PicturePlan plan_picture(const Snapshot& snap, const Diagnostics& d);

// A length of 1, 2 or 5 times a power of ten, near a quarter of `span`.
double round_length(double span);

}  // namespace inspect
