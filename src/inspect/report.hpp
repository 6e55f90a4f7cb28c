#pragma once
// The diagnostics table that ringinspect prints.
#include <ostream>
#include <string>

#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace inspect {

void write_report(std::ostream& out, const snapshot::Snapshot& snap, const snapshot::Diagnostics& d);

// One sentence on how far a charge's pull may stray from m v^2 / r.
std::string limit_rule();

// One sentence on which forces were summed and how the others were judged.
std::string balance_method(const snapshot::Diagnostics& d);

}  // namespace inspect
