/*
 * Reduces each circle of a snapshot to a ring about one lumped central charge, asks for that
 * ring's modes and turns the growth rate into a time. The times stay in the snapshot's units, and
 * the shortest picks the limiting circle.
 */
#include "forecast/ceilings.hpp"

#include <cmath>

#include "forecast/records.hpp"

namespace forecast {

RingOrWhy ring_of(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, std::size_t c) {
  RingOrWhy r;
  const snapshot::CircleReport& circle = d.circles[c];
  // The first member stands for the whole circle, so the circle must have at least one.
  const snapshot::Particle& first = snap.particles[circle.members[0]];
  for (std::size_t k : circle.members) {
    if (snap.particles[k].mass != first.mass || snap.particles[k].charge != first.charge) {
      r.why = NoModes::unequalCharges;
      return r;
    }
  }
  // The body and every particle nearer to it than the circle, the circle's own charges apart.
  const snapshot::Particle& body = snap.particles[0];
  r.ring.centralCharge = body.charge;
  r.ring.centralMass = body.mass;
  // Members are marked because rounding can put one slightly inside the circle's radius, where it
  // would count towards its own central charge.
  std::vector<bool> own(snap.particles.size(), false);
  for (std::size_t k : circle.members) own[k] = true;
  for (std::size_t k = 1; k < snap.particles.size(); ++k) {
    const snapshot::Particle& p = snap.particles[k];
    if (!own[k] && snapshot::norm(p.pos - body.pos) < circle.radius) {
      r.ring.centralCharge += p.charge;
      r.ring.centralMass += p.mass;
    }
  }
  r.ring.charges = circle.charges;
  r.ring.charge = first.charge;
  r.ring.mass = first.mass;
  r.ring.radius = circle.radius;
  return r;
}

std::vector<Ceiling> ceilings(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d) {
  std::vector<Ceiling> out;
  for (std::size_t c = 0; c < d.circles.size(); ++c) {
    Ceiling ceiling;
    const RingOrWhy ring = ring_of(snap, d, c);
    ceiling.centralCharge = ring.ring.centralCharge;
    ceiling.modes = ring.why == NoModes::none ? ring_modes(ring.ring) : ModesOrWhy{std::nullopt, ring.why};
    if (ceiling.modes.modes && ceiling.modes.modes->growth() > 0.0) {
      // A displacement grows as exp(rate * t), so the time is the logarithm of the ratio over the
      // rate.
      ceiling.time = std::log(kBrokenUp / kRounding) / ceiling.modes.modes->growth();
    }
    out.push_back(std::move(ceiling));
  }
  return out;
}

std::size_t limiting(const std::vector<Ceiling>& c) {
  std::size_t best = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    // Strictly shorter, so the inner circle wins a tie: times -1, 40, 25, 25 give best 0, 2, 3, 3.
    if (c[i].time >= 0.0 && (best == 0 || c[i].time < c[best - 1].time)) best = i + 1;
  }
  return best;
}

}  // namespace forecast
