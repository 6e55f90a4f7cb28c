/*
 * Works out everything known about a snapshot by running the checks in a fixed order and gathering
 * their results in one Diagnostics. The value check ends the run when it fails, because the later
 * sums need usable numbers. After that each step feeds the next: the frame goes into the grouping,
 * the grouping into the forces, and the forces into the energies, the balance and the removal
 * energies.
 */
#include "inspect/diagnostics.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <utility>

#include "inspect/checks.hpp"
#include "inspect/circles.hpp"

namespace inspect {

bool Diagnostics::balanced() const {
  // Values that cannot be worked with leave the balance unjudged: it is not passed.
  if (!finiteValues || !central.balanced) return false;
  // A circle with no charge summed also fails here, since its balanced() requires judged().
  for (const CircleReport& c : circles) {
    if (!c.balanced()) return false;
  }
  return true;
}

bool Diagnostics::widened() const {
  for (const CircleReport& c : circles) {
    if (c.widened()) return true;
  }
  return false;
}

std::vector<std::size_t> worst_circles(const Diagnostics& d, std::size_t count) {
  std::vector<std::size_t> rows(d.circles.size());
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  if (rows.size() <= count) return rows;
  // Lower ranks are worse: group 0 is out of balance, 1 balanced, 2 not judged. Within a group the
  // excess is negated, so 5 (-5) precedes 2 (-2). A NaN would break the ordering the sort relies
  // on, so it becomes minus infinity and leads its group.
  auto rank = [&](std::size_t i) {
    const CircleReport& c = d.circles[i];
    int group = !c.judged() ? 2 : c.balanced() ? 1 : 0;
    return std::pair(group, std::isnan(c.excess) ? -HUGE_VAL : -c.excess);
  };
  auto before = [&](std::size_t a, std::size_t b) {
    return rank(a) < rank(b) || (rank(a) == rank(b) && a < b);
  };
  std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count), rows.end(),
                    before);
  rows.resize(count);
  std::sort(rows.begin(), rows.end());
  return rows;
}

Diagnostics diagnose(const Snapshot& snap, const ForceOptions& options) {
  Diagnostics d;
  d.particles = snap.particles.size();
  d.units = physical_units(snap.trailer);
  d.finiteValues = finite_values(snap, d);
  if (!d.finiteValues || snap.particles.empty()) return d;
  totals(snap, d);
  d.frame = find_frame(snap);
  // Rounding can leave a unit vector's z a hair above 1, where acos gives NaN; the clamp prevents
  // that.
  d.tiltDegrees = std::acos(std::clamp(d.frame.axis.z, -1.0, 1.0)) * 180.0 / std::numbers::pi;
  frame_checks(snap, d);
  same_places(snap, d);

  Grouping grouping = group_circles(snap, d.frame);
  ForceField field = coulomb_forces(snap, grouping, options);
  energies(snap, field, d);
  balance(snap, grouping, field, d);
  removal_energies(snap, field, d);

  if (snap.strayCount > 0) {
    d.warnings.push_back(std::to_string(snap.strayCount) +
                         " fixed setting(s) or spare field(s) differ from the usual values");
  }
  if (!(snap.trailer.lU > 0.0 && snap.trailer.vInv > 0.0 && snap.trailer.mTot > 0.0)) {
    d.warnings.push_back("the trailer's units are not all positive: no SI scales can be shown");
  }
  return d;
}

}  // namespace inspect
