#pragma once
// The report block of a run whose circles are all bound: radii, periods and the coefficient
// matrix.
#include "model/state.hpp"

namespace recio {
class Io;
}

namespace model {

// Starts the report file (unit 3) anew and writes the block. Throws recio::RunError.
void write_report(recio::Io& io, const ModelState& s);

}  // namespace model
