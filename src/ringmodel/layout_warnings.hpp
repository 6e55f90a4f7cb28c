#pragma once
// Slips in the layout of one parameter record that change the value read without any message
// from ringinit: characters outside the field, tabs and multi-byte characters that move the
// field away from where an editor shows it, blank fields, names cut to their field.
#include <vector>

#include "formats/parameters.hpp"
#include "inputs/warnings.hpp"
#include "model/state.hpp"

namespace ringmodel {

// The warnings for one record as it was read; `par` holds the values read (whether a name is
// used at all depends on the options).
std::vector<inputs::Warning> layout_warnings(const formats::RecordReading& reading, const model::Parameters& par);

}  // namespace ringmodel
