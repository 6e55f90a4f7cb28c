#pragma once
// The particle stages of a run: the particle set with its tilt, the centre-of-mass frame with
// the system totals, and the snapshot file.
#include "model/state.hpp"

namespace recio {
class Io;
}

namespace particles {

// The central body and every circle charge: mass, charge, radius, position and velocity.
void build_particle_set(model::ModelState& s);

// Turns the plane of the circles about axis 1 by the tilt angle.
void tilt(model::ModelState& s);

// Moves the tilted set into its centre-of-mass frame; sets P, L and mMax.
void centre(model::ModelState& s);

// Writes the snapshot file on unit 5: header, one record per particle, trailer.
void write_snapshot(recio::Io& io, const model::ModelState& s);

// Nearest integer to the cube root of n (the power with exponent `third`), as the header has it.
int nearest_cube_root(int n);

}  // namespace particles
