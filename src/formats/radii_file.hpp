#pragma once
// Circle radii read from the radii file, used as they stand.
#include "model/state.hpp"

namespace recio {
class Io;
}

namespace formats {

// R(I) of every circle from the radii file (unit 2, named by radFile), one record per circle
// in file order: a number that is not looked at, and the radius. Throws recio::RunError when
// the file cannot be opened or read.
void read_radii(recio::Io& io, model::ModelState& s);

}  // namespace formats
