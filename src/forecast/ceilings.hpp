#pragma once
// The linear estimate of every circle of a snapshot: the circle as a ring about the charge
// inside it (the central body and every particle nearer to it than the circle's radius, taken
// as one charge at the centre), with the ring's modes (ring_modes.hpp). A ring of n >= 2 point
// charges is unstable in its plane; its largest growth rate is the circle's ceiling: a
// displacement of the size of the snapshot's rounding, kRounding, grows to a break-up
// (kBrokenUp) in ln(kBrokenUp / kRounding) / rate. The circle of the shortest such time limits
// the model.
//
// For one circle this is the whole linear theory of it; for more, it leaves out how the circles
// pull each other to and fro (what the forecast measures), and counts the inner circles as a
// point charge: a model whose circles are far apart, or whose inner circles hold little
// charge, comes closest to it.
#include <cstddef>
#include <vector>

#include "forecast/ring_modes.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace forecast {

// The size of a displacement that the snapshot's rounding gives, for the time to grow.
inline constexpr double kRounding = 1e-16;

struct Ceiling {
  double centralCharge = 0.0;  // the charge inside the circle, as the ring's central charge
  ModesOrWhy modes;            // the ring's modes about it, or why there are none
  // [tU] for kRounding to grow to a break-up at the largest rate; -1: no growth
  double time = -1.0;
};

// The ring that circle `c` (from 0) of `snap` makes about the charge inside it; why not
// (NoModes::unequalCharges) when its charges differ in mass or charge.
struct RingOrWhy {
  Ring ring;
  NoModes why = NoModes::none;
};
RingOrWhy ring_of(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, std::size_t c);

// One per circle of `d`.
std::vector<Ceiling> ceilings(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d);

// The circle (from 1) of the shortest ceiling; 0 when none has one.
std::size_t limiting(const std::vector<Ceiling>& c);

}  // namespace forecast
