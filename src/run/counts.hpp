#pragma once
// The counts of the model that the program takes on.
#include <stdexcept>

#include "model/coefficients.hpp"
#include "model/state.hpp"

namespace run {

// Counts the program refuses before it writes anything: negative ones, and those whose tables
// could not be indexed.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws run::Refused, naming the count, when nC or nQ is negative, and, naming nC and nQ,
// when the number of circle charges nC * nQ or the particle count nC * nQ + 1 does not fit in
// a 32-bit integer.
void check_counts(const model::Parameters& par);

// Bytes of memory a run of ringinit takes for a model of these counts with the coefficient sums
// on `rowThreads` threads (0: the reference loop), all of it: the program itself, every table,
// the working tables and stacks of the threads, and the plan of the sums and the buffers of the
// records. An upper bound, so that a run that fits it never runs out of memory.
double run_bytes(const model::Parameters& par, int rowThreads);

// The evaluation of the coefficient sums that `memory` bytes leave room for: `evaluation`
// itself, or with fewer threads when the working tables of all its threads would not fit beside
// the rest of the run. Throws std::bad_alloc when the run does not fit even so.
model::Evaluation fit_in_memory(const model::Parameters& par, model::Evaluation evaluation, double memory);

// fit_in_memory with the memory of the machine, or the process's address-space or data limit
// when that is lower. ringinit refuses a model exactly when this throws, so it is what says
// beforehand whether ringinit will refuse a model for memory.
model::Evaluation check_memory(const model::Parameters& par, const model::Evaluation& evaluation);

// Makes every table of the run for `rowThreads` threads of the coefficient sums, every entry
// zero, and makes sure that what the run takes later (the plan of the sums, the threads'
// stacks, the buffers of the records) has room beside them. Called before the run opens any
// file, it lets a run that would run out of memory end with every file as it was. Throws
// std::bad_alloc when the tables or the rest do not fit.
void make_run_memory(model::ModelState& s, int rowThreads);

}  // namespace run
