// The energy it takes to move one charge of a circle to infinity while every other particle
// stays where it is: the work against the Coulomb pull of all the others, less the kinetic
// energy the charge already has.
#include <limits>

#include "snapshot/checks.hpp"

namespace snapshot {

void removal_energies(const Snapshot& snap, const ForceField& field, Diagnostics& d) {
  for (CircleReport& c : d.circles) {
    long double sum = 0.0L;
    std::size_t summed = 0;
    for (std::size_t k : c.members) {
      if (!field.summed(k)) continue;
      const Particle& p = snap.particles[k];
      Vec3 v = p.vel - d.frame.drift;
      double own = 0.5 * p.mass * dot(v, v) + p.charge * field.at(k).potential;
      sum -= own;
      ++summed;
    }
    c.removal = summed > 0 ? static_cast<double>(sum / static_cast<long double>(summed))
                           : std::numeric_limits<double>::quiet_NaN();
  }
}

}  // namespace snapshot
