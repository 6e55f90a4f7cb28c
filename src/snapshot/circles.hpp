#pragma once
// Groups the charges (every particle after the central body) into circles by their distance
// from the central body.
#include <cstddef>
#include <vector>

#include "snapshot/frame.hpp"
#include "snapshot/snapshot.hpp"

namespace snapshot {

struct Grouping {
  // Indices into Snapshot::particles; circles from the innermost out, members in file order.
  std::vector<std::vector<std::size_t>> circles;
  // Charges that sit on the axis itself and so belong to no circle.
  std::vector<std::size_t> onAxis;
};

// Charges whose distances from the central body differ by no more than this fraction belong
// to the same circle: the charges of one circle agree to rounding, separate circles differ by
// far more. The distance from the body, unlike the distance from an axis found from the
// velocities, does not depend on them, so an edited velocity cannot split a circle.
inline constexpr double kSameCircle = 1e-9;

// A charge is on the axis when its distance from the axis is below this fraction of its
// distance from the body: judged on its own scale, so that a small inner circle is not
// taken for the axis next to a far larger outer one.
inline constexpr double kOnAxis = 1e-9;

Grouping group_circles(const Snapshot& snap, const Frame& frame);

}  // namespace snapshot
