#pragma once
// Draws the picture of a snapshot: the charges seen along the rotation axis and seen edge-on,
// the circles with their numbers, velocity arrows, the central body, a length scale in each
// panel, and a legend with the units, the energies and the verdict.
#include <string>
#include <variant>

#include "inspect/painter.hpp"
#include "inspect/picture_layout.hpp"
#include "inspect/picture_options.hpp"
#include "inspect/picture_plan.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace inspect {

struct Picture {
  Layout layout;
  PicturePlan plan;
  PictureTexts texts;
};

// Plans and lays the picture out; an error when the options leave no room for it.
std::variant<Picture, std::string> prepare_picture(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                                                   const PictureOptions& options,
                                                   paint::TextMeasure& measure);

void draw_picture(paint::Painter& paint, const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                  const Picture& picture);

}  // namespace inspect
