#pragma once
// The diagnostics table that ringinspect prints.
#include <ostream>

#include "inspect/diagnostics.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

void write_report(std::ostream& out, const Snapshot& snap, const Diagnostics& d);

// The one-line verdict that ends the table, also used for the exit status.
bool passes(const Diagnostics& d);

}  // namespace inspect
