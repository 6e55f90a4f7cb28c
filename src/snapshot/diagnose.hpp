#pragma once
// The check of a snapshot: its stages (checks.hpp) in order, from the values and totals through
// the frame and the circles to the forces, energies and balance, into one Diagnostics record.
#include "snapshot/diagnostics.hpp"
#include "snapshot/forces.hpp"
#include "snapshot/snapshot.hpp"

namespace snapshot {

// May throw std::bad_alloc.
Diagnostics diagnose(const Snapshot& snap, const ForceOptions& options = {});

}  // namespace snapshot
