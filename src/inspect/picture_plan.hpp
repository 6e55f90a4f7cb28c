#pragma once
// Where everything of the picture goes inside its panels, worked out before anything is drawn:
// the two views, the radius scale (linear, or logarithmic when the radii span more than
// kLogSpan) with its scale bar or ruler, how each circle's charges are shown, which circles get
// a number and which charges an arrow.
#include <cstddef>
#include <string>
#include <vector>

#include "inspect/picture_options.hpp"
#include "inspect/plane.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace inspect {

namespace paint {
class TextMeasure;
}

// The size of a picture drawn without options, in pixels (points in a PDF or SVG).
inline constexpr double kCanvasWidth = 1200.0;
inline constexpr double kCanvasHeight = 860.0;

// Radii spanning more than this factor are drawn on a logarithmic scale.
inline constexpr double kLogSpan = 20.0;
// Beyond this many charges on the circles with arrows, arrows go on every k-th charge.
inline constexpr std::size_t kMostArrows = 600;

// Distances from the centre in lU to distances on the canvas: a straight proportion, or a
// logarithm from the innermost circle out (with a straight proportion inside it, so that the
// central body and anything off the circles still has its place).
struct RadialScale {
  bool logarithmic = false;
  double inner = 1.0;  // lU drawn at innerPx (the innermost circle, logarithmic scale)
  double outer = 1.0;  // lU drawn at outerPx (the particle farthest out)
  double innerPx = 0.0;
  double outerPx = 1.0;
  double px(double lU) const;
};

// A view: two unit vectors spanning the screen plane (right, up), the screen centre, and the
// radial scale. A position is drawn at its own place, projected and scaled by its distance.
struct View {
  snapshot::Vec3 right;
  snapshot::Vec3 up;
  Point centre;
  RadialScale scale;
  Point at(snapshot::Vec3 offset) const;
  Point direction(snapshot::Vec3 v) const;  // a unit vector on the screen, or (0, 0)
};

// Where the panels' drawings go: their centres, the distance from the centre at which the
// particle farthest out is drawn, and the size of the picture's smallest text.
struct PlanGeometry {
  Point faceCentre{300.0, 338.0};
  Point edgeCentre{900.0, 338.0};
  double reach = 218.0;
  double font = 12.0;
  double half = 272.5;  // half the side of the face drawing's square, which nothing leaves
  // The figure's key names the central body's charge: a body with no room for its charge
  // beside it gets no label in a corner.
  bool bodyInKey = false;
};

// The length scale of both panels, in bohr radii or picometres when the snapshot's units are
// known, otherwise in lU: a bar of a round length on a linear scale, a ruler with ticks on a
// logarithmic one.
struct LengthScale {
  std::string unit = "lU";  // "a0", "pm" or "lU"
  double lUPerUnit = 1.0;
  double bar = 1.0;  // the bar's length in `unit` (linear scale)
  struct Tick {
    double px = 0.0;    // from the centre
    std::string label;  // empty for a tick without a number
  };
  std::vector<Tick> ticks;  // logarithmic scale, from the centre out
};

struct RingLabel {
  std::size_t circle = 0;  // index into Diagnostics::circles
  Point at;                // the middle of its text's baseline
  Box box;                 // the room its text takes
  // A number in a row of numbers away from circles too close together for theirs has a leader
  // line from its text (`from`) to a point of its circle (`to`).
  bool leader = false;
  Point from{}, to{};
};

// The central body's charge on the face panel: just above the body, or where the innermost
// circle leaves it no room, in a corner of the drawing clear of the circles (the upper left
// where none is) with a line to the body, or nowhere when a figure's key names it.
struct BodyLabel {
  std::string text;
  Point at;  // the start of its baseline
  Box box;
  bool pointer = false;
  Point from;  // where the line to the body starts
};

struct PicturePlan {
  PlanGeometry geometry;
  snapshot::Vec3 nodes;             // the line in which the charges' plane meets the 1-2 plane of the file
  snapshot::Vec3 edgeLook;          // viewing direction of the edge-on panel: `nodes` turned about the axis
  double edgeTurn = 0.0;  // radians: by how much, so that no charge hides behind the body
  View face;              // along the rotation axis
  View edge;              // along edgeLook
  LengthScale length;
  double dot = 3.0;
  // Per circle: every charge a dot of its own, or, where the dots would touch each other (or,
  // on a circle of many charges, the next circle's), one band: dots that touch make patterns,
  // such as spiral arms, that the charges do not have.
  std::vector<bool> dotted;
  double band = 2.0;                // width of a band
  std::vector<double> circleWidth;  // per circle: thinner where circles crowd
  std::vector<bool> withArrows;     // per circle: far enough from the last circle with arrows
  std::size_t arrowCircles = 0;     // circles with arrows
  std::size_t arrowStride = 1;      // arrows on every arrowStride-th charge of those
  // Per circle, the charge (counted from 0) that carries the first arrow: staggered from circle
  // to circle, so that thinned-out arrows do not line up in spokes.
  std::vector<std::size_t> arrowStart;
  std::vector<double> arrowLength;  // per circle, for a charge at its circle's mean speed;
                                    // 0 on a circle without arrows
  std::vector<double> circlePx;     // per circle, radius on the face panel
  // The circles' numbers, none overlapping another or the central body: on a ray, on another
  // ray, or in a row with leader lines; `unnumbered` holds the circles left without one, which
  // the legend names (up to 40 circles: beyond, the numbers stand on one ray, the roundest first).
  std::vector<RingLabel> labels;
  std::vector<std::size_t> unnumbered;
  double labelAngle = 0.0;  // radians, the ray the ring numbers sit on
  BodyLabel bodyLabel;
  // The particle to point out: the one furthest out of balance, the central body or a charge.
  std::size_t marked = 0;  // particle number from 1, 0 for none

  double central_radius() const;
};

PicturePlan plan_picture(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const PlanGeometry& g,
                         paint::TextMeasure& measure);

// The plan of a picture drawn without options.
PicturePlan plan_picture(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d);

// The central body's charge on the face panel, and every circle's number where it has room
// (ring_labels.cpp), once the dots and arrows are planned.
BodyLabel plan_body_label(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                          const PicturePlan& p, paint::TextMeasure& measure);
void plan_ring_labels(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                      PicturePlan& p, paint::TextMeasure& measure);

// The length scale of both panels for the radius scale `r`, its numbers in `font` (length_scale.cpp).
LengthScale plan_length_scale(const snapshot::Diagnostics& d, const RadialScale& r, paint::TextMeasure& measure,
                              double font);

// A length of 1, 2 or 5 times a power of ten, near a quarter of `span`.
double round_length(double span);

}  // namespace inspect
