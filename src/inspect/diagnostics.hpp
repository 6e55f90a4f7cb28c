#pragma once
// Everything the inspector finds out about a snapshot: the totals recomputed from the particle
// records next to the header's, the energies, and the force balance of every circle.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "inspect/forces.hpp"
#include "inspect/frame.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

// A charge is balanced when the Coulomb pull toward the axis on it matches mass times speed
// squared over radius to this relative residual, or to what its positions can resolve where
// that is more (below); a circle when all its charges are.
inline constexpr double kResidualLimit = 1e-9;

// The pull on a charge is recomputed from positions given to 17 significant digits, each the
// result of a few roundings by the program that worked it out: it cannot be known better than
// the change that moving every position by this fraction of its distance from the origin
// could make (twice the field's sensitivity, see pair_sums.hpp, times the shift). That is
// seldom more than 1e-9 of the pull, but near the edge of binding the net pull is a small
// difference of large pushes and pulls, and then it is. The shift is a hundred times the
// 1e-16 that 17 digits resolve: the gaps of ringinit's snapshots near the edge of binding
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
  bool balanced() const { return unbalanced == 0; }
  bool widened() const { return limit > kResidualLimit; }
};

struct Diagnostics {
  // False when some particle value is not a finite number; nothing else is then worked out.
  bool finiteValues = true;
  std::size_t particles = 0;
  double totalMass = 0.0;
  double largestMass = 0.0;
  double netCharge = 0.0;
  Vec3 momentum;         // recomputed about the origin of the file, as the header holds it
  Vec3 angularMomentum;  // likewise
  Frame frame;
  double tiltDegrees = 0.0;  // angle between the rotation axis and axis 3 of the file

  double kinetic = 0.0;    // in the centre-of-mass frame
  double potential = 0.0;  // Coulomb energy
  double virial = 0.0;     // 2 T / |U|; 0 when there is no Coulomb energy

  // How the forces were found (see forces.hpp).
  bool everyCharge = true;
  std::size_t perCircle = 0;
  std::uint64_t pairTerms = 0;

  // The central body stays at the centre of its circles when the pulls on it cancel: its net
  // force relative to what its pulls would add up to if aligned must stay within the limit.
  // A lone charge on a circle, for one, pulls it off the centre.
  double centralForce = 0.0;
  double centralRelative = 0.0;
  bool centralBalanced() const { return centralRelative <= kResidualLimit; }

  std::vector<CircleReport> circles;  // from the innermost out
  std::vector<std::size_t> onAxis;    // particle numbers (from 1) of charges on the axis
  // The worst charge of all circles, as in CircleReport: its residual, its limit and its
  // circle's number from 1 (0 when there is no circle).
  double largestResidual = 0.0;
  double worstLimit = kResidualLimit;
  std::size_t worstCircle = 0;
  // Whether some circle's worst charge has a limit wider than kResidualLimit.
  bool widened() const;

  std::vector<std::string> problems;  // inconsistencies: each one makes the check fail
  std::vector<std::string> warnings;  // worth a look, but the check can still pass

  bool balanced() const;
  bool consistent() const { return problems.empty(); }
  bool passes() const { return consistent() && balanced(); }
};

// May throw std::bad_alloc.
Diagnostics diagnose(const Snapshot& snap, const ForceOptions& options = {});

}  // namespace inspect
