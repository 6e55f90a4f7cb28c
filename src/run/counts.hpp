#pragma once
// The counts of the model that the program takes on.
#include "model/state.hpp"

namespace run {

// Throws run::Refused, naming nC and nQ, when the number of circle charges nC * nQ or the
// particle count nC * nQ + 1 does not fit in a 32-bit integer.
void check_counts(const model::Parameters& par);

// Throws std::bad_alloc when the circle and particle tables of the model would be larger than
// the machine's memory.
void check_memory(const model::Parameters& par);

}  // namespace run
