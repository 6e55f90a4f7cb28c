#pragma once
// Writes a snapshot in ringinit's layout, as snapshot_reader.hpp reads it: the header record,
// one record per particle and the trailer record, three items to a line, each record from a
// line of its own, lines ending in CR LF; reals with 17 significant digits and a decimal point,
// integers as integers. The header's totals (largest mass, momentum, angular momentum about
// the origin) and both counts are worked out from the particles; its settings (hdrValue, kD)
// and the trailer's scales are kept. The companions' own writer: it shares no code with
// ringinit's, so that a snapshot they write (a forecast's end state) is read back as any other.
#include <string>

#include "snapshot/snapshot.hpp"

namespace snapshot {

std::string snapshot_text(const Snapshot& snap);

}  // namespace snapshot
