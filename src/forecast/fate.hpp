#pragma once
// What the system becomes (records.hpp: Fate): which charges pass close to the central body and
// how close, which leave the system, and the rest, bound.
//
// A charge has left (is ionised) when, at the end of the run, three things hold of it against
// the rest of the system, every other particle taken together:
//   - it is outside: its distance d from the rest's centre of mass is beyond kOutside times the
//     largest start radius of any circle;
//   - it moves away from that centre (the relative velocity u has d . u > 0);
//   - its two-body energy against the rest, taken as one body of the rest's charge Q and mass M
//     at the centre of mass (the monopole, which is what the rest looks like from outside it),
//     is positive: 1/2 mu u^2 + q Q / |d| > 0, mu = m M / (m + M).
// A charge inside the system is never ionised, whatever its energy: the push of the ring it is
// on can make its energy with every other particle frozen (q phi + 1/2 m v^2, the inspector's
// removal energy with its sign turned) positive while it is bound and only swinging. A charge
// outside that falls back is not counted; one outside a rest that repels it (an anion's rest,
// Q <= 0) is counted as soon as it moves away. A model of one charge is the two-body problem: a
// hyperbola leaves, an ellipse never does.
#include <vector>

#include "forecast/state.hpp"

namespace forecast {

// Beyond this many largest start radii from the rest's centre of mass a charge is outside.
inline constexpr double kOutside = 2.0;

// Whether each particle of `s` has left the system by the rule above, `largestRadius` the
// largest start radius [lU]. Particle 0, the central body, never has.
std::vector<bool> leaving(const State& s, double largestRadius);

}  // namespace forecast
