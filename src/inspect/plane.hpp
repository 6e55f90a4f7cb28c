#pragma once
// Points and rectangles on a picture's canvas, in pixels (points in a PDF or SVG) from its top
// left corner.

namespace inspect {

// A place on the canvas.
struct Point {
  double x = 0.0;
  double y = 0.0;
};

// A rectangle: its left and top edges and its size.
struct Box {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
  bool overlaps(const Box& o) const {
    return left < o.left + o.width && o.left < left + width && top < o.top + o.height &&
           o.top < top + height;
  }
};

}  // namespace inspect
