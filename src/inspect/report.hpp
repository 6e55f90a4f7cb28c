#pragma once
// The diagnostics table that ringinspect prints.
#include <ostream>
#include <string>

#include "inspect/diagnostics.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

void write_report(std::ostream& out, const Snapshot& snap, const Diagnostics& d);

// One sentence on how far a charge's pull may stray from m v^2 / r.
std::string limit_rule();

// One sentence on which forces were summed and how the others were judged.
std::string balance_method(const Diagnostics& d);

}  // namespace inspect
