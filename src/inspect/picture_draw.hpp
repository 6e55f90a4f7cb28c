#pragma once
// Draws the picture of a snapshot on a cairo surface of kCanvasWidth by kCanvasHeight: the
// charges seen along the rotation axis and seen edge-on, the circles with their numbers,
// velocity arrows, the central body, and a legend with the units and the verdict.
#include <cairo.h>

#include "inspect/diagnostics.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

void draw_picture(cairo_t* cr, const Snapshot& snap, const Diagnostics& d);

}  // namespace inspect
