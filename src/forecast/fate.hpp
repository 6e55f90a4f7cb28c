#pragma once
// What the system becomes (records.hpp: Fate): which charges pass close to the central body and
// how close, which leave it, and the rest, bound.
//
// A charge leaves when, at the end of the run, it moves away from the central body with
// positive energy in the pull of every other particle held where it is: 1/2 m v^2 + q phi > 0,
// phi = sum_j q_j / r_j the potential of the others at its place (the inspector's removal
// energy, -(T + q phi), below zero).
#include <vector>

#include "forecast/state.hpp"

namespace forecast {

// Whether each particle of `s` is leaving the central body, particle 0 (never itself).
std::vector<bool> leaving(const State& s);

}  // namespace forecast
