#pragma once
// The counts of the model that the program takes on.
#include "model/coefficients.hpp"
#include "model/state.hpp"

namespace run {

// Throws run::Refused, naming the count, when nC or nQ is negative, and, naming nC and nQ,
// when the number of circle charges nC * nQ or the particle count nC * nQ + 1 does not fit in
// a 32-bit integer.
void check_counts(const model::Parameters& par);

// The evaluation of the coefficient sums that `memory` bytes leave room for: `evaluation`
// itself, or with fewer threads when the working tables of all its threads would not fit beside
// the other tables of the run. Throws std::bad_alloc when the tables do not fit even so.
model::Evaluation fit_in_memory(const model::Parameters& par, model::Evaluation evaluation, double memory);

// fit_in_memory with the memory of the machine, or the process's address-space limit when
// that is lower.
model::Evaluation check_memory(const model::Parameters& par, const model::Evaluation& evaluation);

}  // namespace run
