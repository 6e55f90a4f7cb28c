/*
 * Scans the particles once for their extreme distances from the first one and for the least
 * positive mass, then puts the first bound broken into words. Particle numbers start from 1, so
 * that 0 can mean none was found.
 */
#include "snapshot/force_range.hpp"

#include <cstdio>

#include "snapshot/vec3.hpp"

namespace snapshot {

ForceRange force_range(const Snapshot& snap) {
  ForceRange range;
  const auto& ps = snap.particles;
  for (std::size_t k = 0; k < ps.size(); ++k) {
    // The number, not the value, tells whether a mass was found yet: `lightest` starts at 0.0, and
    // no positive mass is below that.
    if (ps[k].mass > 0.0 && (range.lightestParticle == 0 || ps[k].mass < range.lightest)) {
      range.lightest = ps[k].mass;
      range.lightestParticle = k + 1;
    }
    if (k == 0) continue;
    const double r = norm(ps[k].pos - ps[0].pos);
    // A particle exactly on the central body is left out here, but still counts for the farthest.
    if (r > 0.0 && (range.nearestParticle == 0 || r < range.nearest)) {
      range.nearest = r;
      range.nearestParticle = k + 1;
    }
    if (range.farthestParticle == 0 || r > range.farthest) {
      range.farthest = r;
      range.farthestParticle = k + 1;
    }
  }
  return range;
}

std::string force_range_text(const ForceRange& range) {
  auto shown = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return std::string(buf);
  };
  const std::string cube =
      ": the cube of the distance, through which integrators form the forces, ";
  // A value exactly on its bound passes, as in integrable(). When several bounds are broken only
  // the first is named, distances before mass.
  if (range.farthest > kFarthestReach) {
    return "particle " + std::to_string(range.farthestParticle) + " stands " +
           shown(range.farthest) + " lU from the central body, beyond " + shown(kFarthestReach) +
           cube + "overflows there";
  }
  if (range.nearestParticle != 0 && range.nearest < kNearestReach) {
    return "particle " + std::to_string(range.nearestParticle) + " stands " + shown(range.nearest) +
           " lU from the central body, nearer than " + shown(kNearestReach) + cube +
           "falls out of the range of doubles there";
  }
  if (range.lightestParticle != 0 && range.lightest < kLightestMass) {
    return "particle " + std::to_string(range.lightestParticle) + " has the mass " +
           shown(range.lightest) + ", below " + shown(kLightestMass) +
           ": its acceleration, force over mass, overflows";
  }
  return "";
}

}  // namespace snapshot
