#pragma once
// Coulomb forces and the Coulomb energy of the particle set, with coupling 1: charges qa and qb
// at distance r push each other apart with qa * qb / r^2, and their energy is qa * qb / r.
#include <cstddef>
#include <vector>

#include "inspect/circles.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

struct ForceField {
  std::vector<Vec3> force;  // the force on each particle; meaningful only where `known`
  std::vector<bool> known;
  double potential = 0.0;  // the Coulomb energy of the whole set
  // True when the forces were found for one charge per circle and the energy was counted as
  // if every charge of a circle felt what its first charge feels.
  bool fromFirstCharges = false;
  // What the pulls on the central body would add up to if they all pointed the same way.
  double centralScale = 0.0;
  // Two particles at the same place, as particle indices; equal when there is none.
  std::size_t clashA = 0;
  std::size_t clashB = 0;
};

// Up to `allPairsLimit` particles every pair is summed; above it only the central body, the
// first charge of each circle and the charges on the axis get their force.
ForceField coulomb_forces(const Snapshot& snap, const Grouping& grouping,
                          std::size_t allPairsLimit);

}  // namespace inspect
