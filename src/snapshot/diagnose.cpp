/*
 * Runs the checks in a fixed order, each stage adding to one Diagnostics. An empty snapshot, or a
 * particle value that is not finite or too large, ends the run early. Otherwise the frame is
 * found, the charges are grouped around it and their fields summed, and the energy and balance
 * stages work from those results.
 */
#include "snapshot/diagnose.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "snapshot/checks.hpp"
#include "snapshot/circles.hpp"

namespace snapshot {

Diagnostics diagnose(const Snapshot& snap, const ForceOptions& options) {
  Diagnostics d;
  d.particles = snap.particles.size();
  d.units = physical_units(snap.trailer);
  d.finiteValues = finite_values(snap, d);
  if (!d.finiteValues || snap.particles.empty()) return d;
  totals(snap, d);
  d.forceRange = force_range(snap);
  if (!d.forceRange.integrable()) {
    d.warnings.push_back(
        force_range_text(d.forceRange) +
        "; the check's own sums hold, but the forecast and the LAMMPS export refuse the "
        "snapshot (scaled, positions times s and speeds over sqrt(s), it moves alike)");
  }
  d.frame = find_frame(snap);
  // Rounding can leave z of a unit axis just past 1, where acos would give NaN.
  d.tiltDegrees = std::acos(std::clamp(d.frame.axis.z, -1.0, 1.0)) * 180.0 / std::numbers::pi;
  frame_checks(snap, d);
  same_places(snap, d);

  Grouping grouping = group_circles(snap, d.frame);
  ForceField field = coulomb_forces(snap, grouping, options);
  energies(snap, field, d);
  balance(snap, grouping, field, d);
  // Has to follow balance(), which fills the d.circles it loops over.
  removal_energies(snap, field, d);

  if (snap.strayCount > 0) {
    d.warnings.push_back(std::to_string(snap.strayCount) +
                         " fixed setting(s) or spare field(s) differ from the usual values");
  }
  // Negated so that a NaN unit, which alone does not end the run above, also brings the warning.
  if (!(snap.trailer.lU > 0.0 && snap.trailer.vInv > 0.0 && snap.trailer.mTot > 0.0)) {
    d.warnings.push_back("the trailer's units are not all positive: no SI scales can be shown");
  }
  return d;
}

}  // namespace snapshot
