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
// squared over radius to this relative residual; a circle when all its charges are.
inline constexpr double kResidualLimit = 1e-9;

struct CircleReport {
  std::vector<std::size_t> members;  // indices into Snapshot::particles, in file order
  std::size_t charges = 0;
  double radius = 0.0;    // mean distance of its charges from the axis, in lU
  double speed = 0.0;     // mean speed, in lU per tU
  double period = 0.0;    // 2 pi radius / speed, in tU
  double residual = 0.0;  // largest relative residual among its charges
  std::size_t worst = 0;  // particle number (from 1) of that charge
  std::size_t checked = 0;     // charges whose force was summed over every other particle
  std::size_t unbalanced = 0;  // charges whose residual is above the limit
  // When only some charges were summed: how far their pulls differ, relative to the mean.
  // A circle whose charges stand for each other has a spread of rounding size.
  double pullSpread = 0.0;
  bool balanced() const { return residual <= kResidualLimit; }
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
  double largestResidual = 0.0;
  std::size_t worstCircle = 0;  // circle number from 1; 0 when there is no circle

  std::vector<std::string> problems;  // inconsistencies: each one makes the check fail
  std::vector<std::string> warnings;  // worth a look, but the check can still pass

  bool balanced() const;
  bool consistent() const { return problems.empty(); }
  bool passes() const { return consistent() && balanced(); }
};

// May throw std::bad_alloc.
Diagnostics diagnose(const Snapshot& snap, const ForceOptions& options = {});

}  // namespace inspect
