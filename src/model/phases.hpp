#pragma once
// The circle phases: the start phase of every circle by pattern or from the phase input file,
// and the phases of the other charges of every circle.
#include "model/state.hpp"

namespace recio {
class Io;
}

namespace model {

// The whole stage: start pattern; then the start phases are read from the phase input file
// (unit 6) when iPhsFile is 1, and written to the phase output file (unit 7) otherwise; then
// spreading. Throws recio::RunError when a phase file cannot be opened, read or written.
void phases(recio::Io& io, ModelState& s);

// phi(I,1) for every circle: 0 when iPhs is 1, otherwise 0 for odd and dPhi / 2 for even I.
void start_pattern(ModelState& s);

// phi(I,K) = phi(I,K-1) + dPhi for K = 2 .. nQ: one step after the other, so each phase
// carries the rounding of the steps before it.
void spread_phases(ModelState& s);

}  // namespace model
