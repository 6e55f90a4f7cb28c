/*
 * Sorts the charges by distance from the central body and starts a new circle wherever that
 * distance jumps.
 */
#include "snapshot/circles.hpp"

#include <algorithm>
#include <utility>

namespace snapshot {

Grouping group_circles(const Snapshot& snap, const Frame& frame) {
  const auto& ps = snap.particles;
  Grouping g;
  std::vector<std::pair<double, std::size_t>> byDistance;
  byDistance.reserve(ps.size());
  for (std::size_t k = 1; k < ps.size(); ++k) {
    Vec3 offset = ps[k].pos - frame.body;
    double d = norm(offset);
    double rho = norm(off_axis(offset, frame.axis));
    // Negated so that a charge at the body itself, where both sides are 0, lands here too;
    // balance() later divides by rho.
    if (!(rho > kOnAxis * d)) {
      g.onAxis.push_back(k);
    } else {
      byDistance.emplace_back(d, k);
    }
  }
  std::sort(byDistance.begin(), byDistance.end());

  double previous = -1.0;
  for (auto [d, k] : byDistance) {
    // Compared with the previous charge, not the circle's first: at d = 2 a gap above 2e-9 opens a
    // new circle.
    if (g.circles.empty() || d - previous > kSameCircle * d) g.circles.emplace_back();
    g.circles.back().push_back(k);
    previous = d;
  }
  for (auto& members : g.circles) std::sort(members.begin(), members.end());
  return g;
}

}  // namespace snapshot
