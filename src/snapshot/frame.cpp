#include "snapshot/frame.hpp"

#include <cmath>

namespace snapshot {

namespace {

// Below this fraction of its largest possible size a direction is taken as no direction.
constexpr double kNoDirection = 1e-9;

// A charge lies in the plane when its height above it is below this fraction of its distance
// from the centre: rounding of 16-digit coordinates stays far below.
constexpr double kInPlane = 1e-9;

// The normal of the plane through the central body that holds the charges: the cross product of the
// charge farthest out with the charge that makes the largest cross product with it. False
// when the charges do not span a plane or do not all lie in it.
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
    Vec3 b = ps[k].pos - centre;
    Vec3 c = cross(a, b);
    // Measured against the charge's own distance, so that an inner circle far smaller than
    // the outer one still counts as spanning the plane.
    double size = norm(c) / norm(b);
    if (size > largest) {
      largest = size;
      best = c;
    }
  }
  if (!(largest > kNoDirection * farthest)) return false;
  normal = unit(best);
  for (std::size_t k = 1; k < ps.size(); ++k) {
    Vec3 b = ps[k].pos - centre;
    if (std::fabs(dot(b, normal)) > kInPlane * norm(b)) return false;
  }
  return true;
}

// Of a line's two directions, the one on the side of positive axis 3 (or of positive axis 2, 1).
Vec3 upward(Vec3 v) {
  double side = v.z != 0.0 ? v.z : (v.y != 0.0 ? v.y : v.x);
  return side < 0.0 ? -1.0 * v : v;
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
  f.spinless = !(norm(L) > kNoDirection * static_cast<double>(scale) && norm(L) > 0.0);

  if (!snap.particles.empty()) {
    f.body = snap.particles.front().pos;
    f.bodyVelocity = snap.particles.front().vel;
  }
  Vec3 normal;
  if (plane_normal(snap, f.body, normal)) {
    f.axis = f.spinless ? upward(normal) : (dot(normal, L) < 0.0 ? -1.0 * normal : normal);
    f.source = AxisSource::chargePlane;
  } else if (!f.spinless) {
    f.axis = unit(L);
    f.source = AxisSource::angularMomentum;
  } else {
    f.axis = {0.0, 0.0, 1.0};
    f.source = AxisSource::fileAxis3;
  }
  return f;
}

}  // namespace snapshot
