#pragma once
// A picture of the snapshot as an SVG document: the charges seen along the rotation axis and
// seen edge-on, the circles, velocity arrows and a legend with the units.
#include <ostream>
#include <string>
#include <string_view>

#include "inspect/diagnostics.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

void write_svg(std::ostream& out, const Snapshot& snap, const Diagnostics& d);

// Text made safe for XML character data and attribute values.
std::string xml_escaped(std::string_view text);

}  // namespace inspect
