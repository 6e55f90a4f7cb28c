#include "inspect/frame.hpp"

#include <cmath>

namespace inspect {

namespace {

// Below this fraction of its largest possible size a direction is taken as no direction.
constexpr double kNoDirection = 1e-9;

// The normal of the plane through the centre that holds the charges: the cross product of the
// charge farthest out with the charge that makes the largest cross product with it.
bool plane_normal(const Snapshot& snap, Vec3 centre, Vec3& normal) {
  const auto& ps = snap.particles;
  std::size_t far = 0;
  double farthest = 0.0;
  for (std::size_t k = 1; k < ps.size(); ++k) {
    double d = norm(ps[k].pos - centre);
    if (d > farthest) {
      farthest = d;
      far = k;
    }
  }
  if (far == 0) return false;
  Vec3 a = ps[far].pos - centre;
  Vec3 best;
  double largest = 0.0;
  for (std::size_t k = 1; k < ps.size(); ++k) {
    Vec3 c = cross(a, ps[k].pos - centre);
    if (norm(c) > largest) {
      largest = norm(c);
      best = c;
    }
  }
  if (largest <= kNoDirection * farthest * farthest) return false;
  normal = unit(best);
  // Of the two normals, the one on the side of positive axis 3 (or of positive axis 2, 1).
  double side = normal.z != 0.0 ? normal.z : (normal.y != 0.0 ? normal.y : normal.x);
  if (side < 0.0) normal = -1.0 * normal;
  return true;
}

}  // namespace

Frame find_frame(const Snapshot& snap) {
  Frame f;
  long double mass = 0.0L;
  Sum3 moment;
  Sum3 momentum;
  for (const Particle& p : snap.particles) {
    mass += p.mass;
    moment.add(p.mass, p.pos);
    momentum.add(p.mass, p.vel);
  }
  if (mass > 0.0L) {
    f.centre = (1.0 / static_cast<double>(mass)) * moment.value();
    f.drift = (1.0 / static_cast<double>(mass)) * momentum.value();
  }

  Sum3 spin;
  long double scale = 0.0L;  // what the angular momentum would be with every term aligned
  for (const Particle& p : snap.particles) {
    Vec3 r = p.pos - f.centre;
    Vec3 v = p.vel - f.drift;
    spin.add(p.mass, cross(r, v));
    scale += p.mass * norm(r) * norm(v);
  }
  Vec3 L = spin.value();
  if (norm(L) > kNoDirection * static_cast<double>(scale) && norm(L) > 0.0) {
    f.axis = unit(L);
    f.source = AxisSource::angularMomentum;
  } else if (plane_normal(snap, f.centre, f.axis)) {
    f.source = AxisSource::planeNormal;
  } else {
    f.axis = {0.0, 0.0, 1.0};
    f.source = AxisSource::fileAxis3;
  }
  return f;
}

}  // namespace inspect
