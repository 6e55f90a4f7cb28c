#pragma once
// Whether a snapshot's motion can be worked out in doubles by an integrator. The check's own
// sums form each force as (q / r / r) times the unit vector, which holds wherever the force is a
// number; integrators form q_i q_j (r_i - r_j) / r^3 through the cube of the distance (the
// forecast's pair forces, LAMMPS's coul/cut through 1/r^2 times 1/r) and divide by the mass.
// Beyond about 5.6e102 that cube overflows and below 2.8e-103 it leaves the normal doubles; a
// mass near the smallest double turns any force into an infinite acceleration. The forces then
// vanish or blow up, and the motion integrated is not the snapshot's, though the same snapshot
// scaled (positions times s, speeds over sqrt(s)) moves alike. Within the bounds below every
// cube, force, acceleration and energy stays far inside the range of doubles, with room for
// charges and speeds far from 1.
#include <cstddef>
#include <string>

#include "snapshot/snapshot.hpp"

namespace snapshot {

// The distances of the charges from the central body an integrator is given, in lU.
inline constexpr double kNearestReach = 1e-90;
inline constexpr double kFarthestReach = 1e90;
// The least positive mass it is given, in mTot (every mass of a snapshot adds up to 1).
inline constexpr double kLightestMass = 1e-100;

struct ForceRange {
  double nearest = 0.0;   // the least positive distance of a particle from the central body
  double farthest = 0.0;  // the largest
  std::size_t nearestParticle = 0, farthestParticle = 0;  // their numbers from 1; 0: none
  double lightest = 0.0;                                  // the least positive mass
  std::size_t lightestParticle = 0;

  bool reachable() const {
    return farthest <= kFarthestReach && (nearestParticle == 0 || nearest >= kNearestReach);
  }
  bool integrable() const {
    return reachable() && (lightestParticle == 0 || lightest >= kLightestMass);
  }
};

// The snapshot's distances and masses against the bounds; for a snapshot of finite values.
ForceRange force_range(const Snapshot& snap);

// Why an integrator cannot be given the snapshot, naming the value beyond its bound; empty when
// it can.
std::string force_range_text(const ForceRange& range);

}  // namespace snapshot
