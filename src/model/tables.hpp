#pragma once
// The tables of a run, sized from the counts read. A run makes every one of them before it
// writes any file, so that a model too large for the memory at hand is refused with every file
// as it was, and no later stage runs out of memory for a table.
#include "model/state.hpp"

namespace model {

// Bytes of every table of a model of these counts: the circle tables, the phase and coefficient
// tables, the working tables of the fast coefficient sums on `rowThreads` threads, and the
// particle tables.
double table_bytes(const Parameters& par, int rowThreads);

// Every table of the run, every entry zero: the circle tables, the working tables of
// `rowThreads` threads and the particle tables. Throws std::bad_alloc when they do not fit.
void size_tables(ModelState& s, int rowThreads);

// Sizes mC, R, W, om, nQC, qCC, phi and A1 for nC circles of nQ charges, every entry zero. A count below
// 1 gives no entries, with two exceptions that the stages rely on: R(1) exists for any nC
// (the computed radii always set and report the first radius), and phi(I,1) exists for any nQ
// (every circle gets a start phase). Throws std::bad_alloc when the tables do not fit.
void size_circle_tables(ModelState& s);

// The working tables of the fast coefficient sums for `threads` threads: room for the cosines
// of one row, nC by nQ at most, for each. Throws std::bad_alloc when they do not fit.
void size_row_cosines(ModelState& s, int threads);

// The particle tables (and rC) for the central body and every circle charge, nC * nQ + 1
// particles, at least the central body. Throws std::bad_alloc when they do not fit.
void size_particle_tables(ModelState& s);

}  // namespace model
