#pragma once
// The frame in which the circles are looked at: the central body they turn about, the
// rotation axis through it, and the centre of mass with its velocity.
#include "snapshot/snapshot.hpp"
#include "snapshot/vec3.hpp"

namespace snapshot {

enum class AxisSource {
  chargePlane,      // normal of the plane that holds every charge, turned along the spin
  angularMomentum,  // the charges are in no one plane: along the angular momentum
  fileAxis3,        // neither gives a direction: axis 3 of the file
};

struct Frame {
  Vec3 centre;  // centre of mass
  Vec3 drift;   // velocity of the centre of mass
  // The circles are measured from the central body, where their model puts their centre:
  // distances, the axis and speeds about it. Its coordinates carry no rounding of the far
  // circles, which the centre of mass, a sum over all particles, does.
  Vec3 body;          // position of the central body
  Vec3 bodyVelocity;  // velocity of the central body
  Vec3 axis;          // unit vector
  AxisSource source = AxisSource::fileAxis3;
  bool spinless = false;  // the angular momentum about the centre is about zero
};

// The axis is taken from the positions when the charges lie in one plane, so that a changed
// velocity does not tilt the circles it is judged against; the angular momentum only says
// which of the plane's two normals is the axis.
Frame find_frame(const Snapshot& snap);

// The part of `offset` (a position relative to the centre) perpendicular to the axis.
inline Vec3 off_axis(Vec3 offset, Vec3 axis) { return offset - dot(offset, axis) * axis; }

}  // namespace snapshot
