/*
 * Sorts the charges by distance from the axis through frame.centre, then cuts the sorted list into
 * circles wherever the distance jumps.
 */
#include "inspect/circles.hpp"

#include <algorithm>
#include <utility>

namespace inspect {

Grouping group_circles(const Snapshot& snap, const Frame& frame) {
  const auto& ps = snap.particles;
  std::vector<std::pair<double, std::size_t>> byDistance;
  byDistance.reserve(ps.size());
  double farthest = 0.0;
  // Starts at 1 because particle 0 is the central body.
  for (std::size_t k = 1; k < ps.size(); ++k) {
    double rho = norm(off_axis(ps[k].pos - frame.centre, frame.axis));
    byDistance.emplace_back(rho, k);
    farthest = std::max(farthest, rho);
  }
  std::sort(byDistance.begin(), byDistance.end());

  Grouping g;
  double previous = -1.0;
  for (auto [rho, k] : byDistance) {
    // Written as a negation so that charges all at distance 0 count as on the axis too: 0 > 0 is
    // false.
    if (!(rho > kSameCircle * farthest)) {
      g.onAxis.push_back(k);
      continue;
    }
    // Each charge is compared with the one before it, not with the circle's first: 1, 1 + 6e-10
    // and 1 + 1.2e-9 form one circle.
    if (g.circles.empty() || rho - previous > kSameCircle * rho) g.circles.emplace_back();
    g.circles.back().push_back(k);
    previous = rho;
  }
  // Members were added by distance; this puts them back in file order.
  for (auto& members : g.circles) std::sort(members.begin(), members.end());
  return g;
}

}  // namespace inspect
