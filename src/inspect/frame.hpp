#pragma once
// The frame in which the circles are looked at: the centre of mass, its velocity and the
// rotation axis through it.
#include "inspect/snapshot.hpp"
#include "inspect/vec3.hpp"

namespace inspect {

enum class AxisSource {
  angularMomentum,  // along the angular momentum about the centre of mass
  planeNormal,      // normal of the plane of the charges (the angular momentum is about zero)
  fileAxis3,        // neither gives a direction: axis 3 of the file
};

struct Frame {
  Vec3 centre;  // centre of mass
  Vec3 drift;   // velocity of the centre of mass
  Vec3 axis;    // unit vector
  AxisSource source = AxisSource::fileAxis3;
};

Frame find_frame(const Snapshot& snap);

// The part of `offset` (a position relative to the centre) perpendicular to the axis.
inline Vec3 off_axis(Vec3 offset, Vec3 axis) { return offset - dot(offset, axis) * axis; }

}  // namespace inspect
