#pragma once
// Everything the inspector finds out about a snapshot: the totals recomputed from the particle
// records next to the header's, the energies, and the force balance of every circle.
#include <cstddef>
#include <string>
#include <vector>

#include "inspect/frame.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

// A circle is balanced when the Coulomb pull toward the axis on each of its charges matches
// mass times speed squared over radius to this relative residual.
inline constexpr double kResidualLimit = 1e-9;

// Up to this many particles every charge's force is summed over all pairs; above it only the
// first charge of each circle is checked (a circle's charges are equivalent).
inline constexpr std::size_t kAllPairsLimit = 30000;

struct CircleReport {
  std::vector<std::size_t> members;  // indices into Snapshot::particles, in file order
  std::size_t charges = 0;
  double radius = 0.0;  // mean distance of its charges from the axis, in lU
  double speed = 0.0;   // mean speed, in lU per tU
  double period = 0.0;  // 2 pi radius / speed, in tU
  double residual = 0.0;     // largest relative residual among the charges checked
  std::size_t worst = 0;     // particle number (from 1) of that charge
  std::size_t checked = 0;   // charges whose force was summed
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
  bool fromFirstCharges = false;

  double centralForce = 0.0;     // net force on the central body
  double centralRelative = 0.0;  // the same over what its pulls would add up to if aligned

  std::vector<CircleReport> circles;  // from the innermost out
  double largestResidual = 0.0;
  std::size_t worstCircle = 0;  // circle number from 1; 0 when there is no circle

  std::vector<std::string> problems;  // inconsistencies: each one makes the check fail
  std::vector<std::string> warnings;  // worth a look, but the check can still pass

  bool balanced() const;
  bool consistent() const { return problems.empty(); }
};

Diagnostics diagnose(const Snapshot& snap, std::size_t allPairsLimit = kAllPairsLimit);

}  // namespace inspect
