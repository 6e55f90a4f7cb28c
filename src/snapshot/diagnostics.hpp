#pragma once
// Everything the inspector finds out about a snapshot: the totals recomputed from the particle
// records next to the header's, the energies, and the force balance of every circle.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "snapshot/force_range.hpp"
#include "snapshot/forces.hpp"
#include "snapshot/frame.hpp"
#include "snapshot/physical_units.hpp"
#include "snapshot/snapshot.hpp"

namespace snapshot {

// A charge is balanced when the Coulomb pull toward the axis on it matches mass times speed
// squared over radius to this relative residual, or to what its positions can resolve where
// that is more (below); a circle when all its charges are.
inline constexpr double kResidualLimit = 1e-9;

// The pull on a charge is recomputed from positions given to 16 significant digits (ringinit's
// snapshots; 17 in those ringinspect writes), each the
// result of a few roundings by the program that worked it out: it cannot be known better than
// the change that moving every position by this fraction of its distance from the origin
// could make (twice the field's sensitivity, see pair_sums.hpp, times the shift). That is
// seldom more than 1e-9 of the pull, but near the edge of binding the net pull is a small
// difference of large pushes and pulls, and then it is. The shift is a hundred times the
// 1e-16 that 16 digits resolve: the gaps of ringinit's snapshots near the edge of binding
// stay below a fiftieth of what it allows, and a speed 1e-4 off is still found there.
inline constexpr double kPositionShift = 1e-14;

struct CircleReport {
  std::vector<std::size_t> members;  // indices into Snapshot::particles, in file order
  std::size_t charges = 0;
  double radius = 0.0;    // mean distance of its charges from the axis, in lU
  double speed = 0.0;     // mean speed, in lU per tU
  double period = 0.0;    // 2 pi radius / speed, in tU
  // The charge furthest out of balance, measured against its own limit (when no limit is
  // widened, the one with the largest residual): its relative residual, its limit (at least
  // kResidualLimit), by how much it exceeds it, and its particle number (from 1).
  double residual = 0.0;
  double limit = kResidualLimit;
  double excess = 0.0;  // its gap over the gap its limit allows: above 1 out of balance
  std::size_t worst = 0;
  std::size_t checked = 0;     // charges whose force was summed over every other particle
  std::size_t unbalanced = 0;  // charges whose residual is above their limit
  // When only some charges were summed: how far their pulls differ, relative to the mean.
  // A circle whose charges stand for each other has a spread of rounding size, at most
  // `spreadLimit` (kResidualLimit, or what the positions can resolve where that is more).
  double pullSpread = 0.0;
  double spreadLimit = kResidualLimit;
  // The circle turns rigidly (every charge with the same m v^2 / r, to kResidualLimit) while the
  // pulls on its summed charges differ by more than the positions resolve: the other charges
  // stand differently around each of its charges (a ring of 8 about a ring of 2), and no rigid
  // rotation balances them all. How far they differ, relative to their mean.
  bool unevenPulls = false;
  double pullDifference = 0.0;
  // Charges whose pull or m v^2 / r is not a finite number (values too large for the
  // arithmetic, or charges all but on top of each other): each one is out of balance.
  std::size_t notFinite = 0;
  std::size_t firstNotFinite = 0;  // its particle number (from 1)
  // The energy it takes to move one of its charges to infinity with every other particle held
  // in place: -(its kinetic energy in the centre-of-mass frame + its charge times the Coulomb
  // potential of all other particles at its place), positive for a bound charge. The mean over
  // the charges whose potential was summed; NaN when none was.
  double removal = 0.0;
  // A circle none of whose charges had its force summed (beyond kCirclesAlwaysSummed circles,
  // see forces.hpp) is not judged: nothing says whether it is balanced.
  bool judged() const { return checked > 0; }
  bool balanced() const { return judged() && unbalanced == 0; }
  bool widened() const { return limit > kResidualLimit; }
};

// The central body. The snapshot is built with it held at the centre while the speeds of the
// circles are found, and then everything is moved into the centre-of-mass frame: its momentum
// is minus the charges'. A charge of mass m turning at speed v at distance rho from the axis
// (both seen from the body) turns its momentum at the rate m v^2 / rho toward the axis; the
// body's momentum must turn by as much the other way, its recoil, and the Coulomb pull on it
// must supply that:
//
//     pull = sum over the charges of m v^2 / rho, each pointing from the axis to its charge.
//
// Circles of evenly spaced charges add up to nothing on both sides. A lone charge, or lone
// charges on one line through the body, pull it toward them, and it turns about the centre
// of mass with them: the pull matches the recoil as exactly as each charge's own balance holds.
// The residual is measured, as the limit is allowed, against the pulls on the body added up as
// if they were aligned (for one charge, the pull itself).
struct CentralReport {
  Vec3 pull;    // the Coulomb force on it
  Vec3 recoil;  // what the recoil needs
  double scale = 0.0;
  double residual = 0.0;  // |pull - recoil| / scale
  double limit = kResidualLimit;  // kResidualLimit, or what the positions resolve of the pull
  double excess = 0.0;            // the gap over the gap its limit allows
  bool balanced = true;
  double distance = 0.0;  // its distance from the centre of mass, in lU
  double speed = 0.0;     // its speed relative to the centre of mass, in lU per tU
  bool widened() const { return limit > kResidualLimit; }
};

struct Diagnostics {
  // False when some particle value is not a finite number, or too large for the arithmetic of
  // the checks; nothing else is then worked out.
  bool finiteValues = true;
  std::size_t particles = 0;
  // The distances and masses an integrator is given (force_range.hpp): a snapshot beyond them is
  // checked as any other, with a warning, and neither forecast nor exported to LAMMPS.
  ForceRange forceRange;
  double totalMass = 0.0;
  double largestMass = 0.0;
  double netCharge = 0.0;
  Vec3 momentum;         // recomputed about the origin of the file, as the header holds it
  Vec3 angularMomentum;  // likewise
  Frame frame;
  double tiltDegrees = 0.0;  // angle between the rotation axis and axis 3 of the file

  double kinetic = 0.0;    // in the centre-of-mass frame
  double potential = 0.0;  // Coulomb energy; NaN when not known (energyKnown)
  bool energyKnown = true;  // false when some circle had no charge summed
  double virial = 0.0;     // 2 T / |U|; 0 when there is no Coulomb energy
  PhysicalUnits units;     // the trailer's scales, for the values in physical units

  // How the forces were found (see forces.hpp).
  bool everyCharge = true;
  std::size_t perCircle = 0;
  std::size_t circlesSummed = 0;  // circles with a charge summed: the circles judged
  std::uint64_t pairTerms = 0;

  CentralReport central;

  std::vector<CircleReport> circles;  // from the innermost out
  std::vector<std::size_t> onAxis;    // particle numbers (from 1) of charges on the axis
  // The worst charge of all circles, as in CircleReport: its residual, its limit and its
  // circle's number from 1 (0 when there is no circle).
  double largestResidual = 0.0;
  double worstLimit = kResidualLimit;
  std::size_t worstCircle = 0;
  // Whether some circle's worst charge has a limit wider than kResidualLimit.
  bool widened() const;
  // The particle out of balance that is furthest beyond its limit, the central body or a
  // charge: its number from 1, or 0 when none is out of balance. Every output names this one.
  std::size_t culprit = 0;

  std::vector<std::string> problems;  // inconsistencies: each one makes the check fail
  std::vector<std::string> warnings;  // worth a look, but the check can still pass
  // Why circles are out of balance where the reason is the arrangement, not the file (circles
  // whose charges feel uneven pulls): they explain a verdict and change nothing.
  std::vector<std::string> balanceNotes;

  bool balanced() const;
  bool consistent() const { return problems.empty(); }
  bool passes() const { return consistent() && balanced(); }
};

// The indices of the circles to list when at most `count` can be: all of them, or the `count`
// worst (those out of balance first, then the nearest to their limits, the circles not judged
// last), in circle order.
std::vector<std::size_t> worst_circles(const Diagnostics& d, std::size_t count);

}  // namespace snapshot
