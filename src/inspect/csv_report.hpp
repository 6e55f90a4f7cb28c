#pragma once
// The per-circle table as comma-separated values: one header line, then one line per circle
// from the innermost out. Reals carry 17 significant digits; a value that is not a finite
// number is written as nan, inf or -inf.
#include <ostream>

#include "snapshot/diagnostics.hpp"

namespace inspect {

void write_csv(std::ostream& out, const snapshot::Diagnostics& d);

}  // namespace inspect
