#pragma once
// The stages of diagnose(), each adding what it finds to the diagnostics.
#include <string>

#include "snapshot/circles.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/forces.hpp"
#include "snapshot/snapshot.hpp"

namespace snapshot {

// A number as the messages show it: sixteen digits, "NaN" or "infinity".
std::string number_text(double v);
std::string vector_text(Vec3 v);

// Every value that is not a finite number becomes a problem, and so does a particle's value
// too large for the checks' arithmetic. False when a particle holds one: then nothing else can
// be worked out.
bool finite_values(const Snapshot& snap, Diagnostics& d);

// Masses, counts and the header's totals against the particles.
void totals(const Snapshot& snap, Diagnostics& d);

// The centre of mass at rest at the origin, and where the rotation axis came from.
void frame_checks(const Snapshot& snap, Diagnostics& d);

// Two particles at the same place.
void same_places(const Snapshot& snap, Diagnostics& d);

// Energies, the central body's net force and the force balance of every charge.
void energies(const Snapshot& snap, const ForceField& field, Diagnostics& d);
void balance(const Snapshot& snap, const Grouping& grouping, const ForceField& field,
             Diagnostics& d);

// Each circle's removal energy (CircleReport::removal), once the circles are found.
void removal_energies(const Snapshot& snap, const ForceField& field, Diagnostics& d);

}  // namespace snapshot
