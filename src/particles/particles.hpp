#pragma once
// The particle stages of a run: the particle set with its tilt, and the centre-of-mass frame
// with the system totals.
#include "model/state.hpp"

namespace particles {

// The central body and every circle charge: mass, charge, radius, position and velocity.
void build_particle_set(model::ModelState& s);

// Turns the plane of the circles about axis 1 by the tilt angle.
void tilt(model::ModelState& s);

// Moves the tilted set into its centre-of-mass frame; sets P, L and mMax.
void centre(model::ModelState& s);

// The totals the snapshot header carries, of the set xc, vc as it stands: its angular
// momentum L about the origin (over the particles of non-zero mass), its momentum P and the
// largest mass mMax.
void header_totals(model::ModelState& s);

}  // namespace particles
