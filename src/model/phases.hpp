#pragma once
// The circle phases: the start phase of every circle by pattern, and the phases of the other
// charges of every circle. The phase files that can replace or keep the start phases are in
// phase_files.hpp.
#include "model/state.hpp"

namespace model {

// phi(I,1) for every circle: 0 when iPhs is 1, otherwise 0 for odd I and, for even I, half the
// angle between the charges of circle I (dPhi / 2 when every circle holds nQ). Needs the
// constants and the circle tables.
void start_pattern(ModelState& s);

// phi(I,K) = phi(I,K-1) + twoPi / nQC(I) for K = 2 .. nQC(I): one step after the other, so
// each phase carries the rounding of the steps before it.
void spread_phases(ModelState& s);

}  // namespace model
