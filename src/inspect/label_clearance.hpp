#pragma once
// What a circle's number, the central body's charge and a leader line keep clear of on the face
// panel: the dots and arrows of the charges, the circles' lines, the other labels; measured
// between points, segments and boxes in the panel's coordinates.
#include <cstddef>
#include <limits>
#include <vector>

#include "inspect/picture_plan.hpp"
#include "inspect/plane.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace inspect {

// Every dot on the face panel and points along its arrow, by circle: what a number and a
// leader line keep clear of.
struct FaceMarks {
  std::vector<Point> dots;
  std::vector<std::size_t> dotCircle;
  std::vector<Point> arrowPoints;
};
FaceMarks face_marks(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                     const PicturePlan& p);

// The distance of q from the segment a-b, and from the box (0 inside it).
double distance_to_segment(Point q, Point a, Point b);
double distance_to_box(Point q, const Box& box);

// The room a circle's number takes, its baseline's middle at `at`, `width` wide.
Box number_box(Point at, double width, double font);

// Whether the segment from a to b passes through the box (or within `gap` of it).
bool segment_meets(Point a, Point b, const Box& box, double gap);

// Whether the segments a-b and c-d cross.
bool segments_cross(Point a, Point b, Point c, Point d);

// Whether the box crosses no circle's line but circle `own`'s (none: every circle's): between
// two lines, inside the innermost or beyond the outermost.
bool crosses_no_circle(const PicturePlan& p, const Box& box,
                       std::size_t own = std::numeric_limits<std::size_t>::max());

// Whether the box keeps `dotGap` from every dot and `arrowGap` from every arrow.
bool clear_of(const FaceMarks& marks, const Box& box, double dotGap, double arrowGap);

// Whether `box` keeps clear of the dots and arrows of circle i and its neighbours.
bool clear_of_marks(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                    const PicturePlan& p, std::size_t i, const Box& box);

}  // namespace inspect
