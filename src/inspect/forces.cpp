#include "inspect/forces.hpp"

#include <cmath>

namespace inspect {

namespace {

// The force on particle k from every other particle and k's share of the energy
// (q_k times the potential of the others at its place), summed in extended precision.
struct OneParticle {
  Sum3 force;
  long double energy = 0.0L;
  long double scale = 0.0L;
  std::size_t clash = 0;  // index of a particle at the same place, or k itself
};

OneParticle on_one(const Snapshot& snap, std::size_t k) {
  const auto& ps = snap.particles;
  OneParticle one;
  one.clash = k;
  const Particle& a = ps[k];
  for (std::size_t j = 0; j < ps.size(); ++j) {
    if (j == k) continue;
    Vec3 d = a.pos - ps[j].pos;
    double r2 = dot(d, d);
    if (r2 == 0.0) {
      one.clash = j;
      continue;
    }
    double r = std::sqrt(r2);
    double qq = a.charge * ps[j].charge;
    one.force.add(qq / (r2 * r), d);
    one.energy += qq / r;
    one.scale += std::fabs(qq) / r2;
  }
  return one;
}

void all_pairs(const Snapshot& snap, ForceField& field) {
  const auto& ps = snap.particles;
  std::vector<Sum3> sums(ps.size());
  long double energy = 0.0L;
  for (std::size_t a = 0; a < ps.size(); ++a) {
    const Particle& pa = ps[a];
    Sum3 onA;
    for (std::size_t b = a + 1; b < ps.size(); ++b) {
      Vec3 d = pa.pos - ps[b].pos;
      double r2 = dot(d, d);
      if (r2 == 0.0) {
        if (field.clashA == field.clashB) {
          field.clashA = a;
          field.clashB = b;
        }
        continue;
      }
      double r = std::sqrt(r2);
      double qq = pa.charge * ps[b].charge;
      double f = qq / (r2 * r);
      onA.add(f, d);
      sums[b].add(-f, d);
      energy += qq / r;
    }
    sums[a].x += onA.x;
    sums[a].y += onA.y;
    sums[a].z += onA.z;
  }
  for (std::size_t k = 0; k < ps.size(); ++k) {
    field.force[k] = sums[k].value();
    field.known[k] = true;
  }
  field.potential = static_cast<double>(energy);
}

}  // namespace

ForceField coulomb_forces(const Snapshot& snap, const Grouping& grouping,
                          std::size_t allPairsLimit) {
  const auto& ps = snap.particles;
  ForceField field;
  field.force.assign(ps.size(), Vec3{});
  field.known.assign(ps.size(), false);
  if (ps.empty()) return field;

  OneParticle central = on_one(snap, 0);
  field.centralScale = static_cast<double>(central.scale);
  if (ps.size() <= allPairsLimit) {
    all_pairs(snap, field);
    return field;
  }

  field.fromFirstCharges = true;
  // Each particle's energy share counts every pair twice, hence the half at the end.
  long double twice = 0.0L;
  auto take = [&](std::size_t k, const OneParticle& one, std::size_t copies) {
    field.force[k] = one.force.value();
    field.known[k] = true;
    twice += one.energy * static_cast<long double>(copies);
    if (one.clash != k && field.clashA == field.clashB) {
      field.clashA = k;
      field.clashB = one.clash;
    }
  };
  take(0, central, 1);
  for (const auto& members : grouping.circles) {
    take(members.front(), on_one(snap, members.front()), members.size());
  }
  for (std::size_t k : grouping.onAxis) take(k, on_one(snap, k), 1);
  field.potential = static_cast<double>(twice / 2.0L);
  return field;
}

}  // namespace inspect
