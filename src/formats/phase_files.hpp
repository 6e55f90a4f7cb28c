#pragma once
// The phase files: the phase input file replaces the start phases of the pattern, and without
// it the start phases are written to the phase output file, in the same layout, so that a later
// run can take them up as its input.
#include "model/state.hpp"

namespace recio {
class Io;
}

namespace formats {

// phi(I,1) of every circle from the phase input file (unit 6), one record per circle in file
// order: a number that is not looked at, and the start phase. Throws recio::RunError when the
// file cannot be opened or read.
void read_start_phases(recio::Io& io, model::ModelState& s);

// Starts the phase output file (unit 7) anew with one record per circle: I and phi(I,1).
// Throws recio::RunError.
void write_start_phases(recio::Io& io, const model::ModelState& s);

}  // namespace formats
