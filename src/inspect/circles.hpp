#pragma once
// Groups the charges (every particle after the central body) into circles about the rotation
// axis by their distance from it.
#include <cstddef>
#include <vector>

#include "inspect/frame.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

struct Grouping {
  // Indices into Snapshot::particles; circles from the innermost out, members in file order.
  std::vector<std::vector<std::size_t>> circles;
  // Charges that sit on the axis itself and so belong to no circle.
  std::vector<std::size_t> onAxis;
};

// Charges whose distances from the axis differ by no more than this fraction belong to the
// same circle: the charges of one circle agree to rounding, separate circles by far more.
inline constexpr double kSameCircle = 1e-9;

Grouping group_circles(const Snapshot& snap, const Frame& frame);

}  // namespace inspect
