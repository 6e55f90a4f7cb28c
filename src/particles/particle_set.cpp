// The particle set of a run: the central body at the origin and every circle charge on its
// circle, moving with its circle's angular velocity, then the circle plane turned about axis 1.
// Circle I holds nQC(I) charges of qCC(I) and mC(I) each.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/tables.hpp"
#include "particles/particles.hpp"

namespace particles {

namespace {

// Radius of every circle charge, in metres.
constexpr double kChargeRadius = 1.5e-15;

}  // namespace

void build_particle_set(model::ModelState& s) {
  // A run has made the tables before it wrote anything; a state made otherwise gets them here.
  if (s.mass.size() < std::max<std::int64_t>(s.nP, 1)) model::size_particle_tables(s);

  s.mass(1) = s.mNuc / s.mTot;
  s.chg(1) = s.qZ;
  s.rad(1) = s.rNuc / s.lU;

  std::int64_t k = 1;
  for (std::int64_t i = 1; i <= s.par.nC; ++i) {
    s.rC(i) = (s.R(i) * s.R0) / s.lU;
    const double rc = s.rC(i);
    const double om = s.om(i);
    const double q = s.qCC(i);
    for (std::int64_t j = 1; j <= s.nQC(i); ++j) {
      ++k;
      const double phi = s.phi(i, j);
      const double c = std::cos(phi);
      const double sn = std::sin(phi);
      s.mass(k) = s.mC(i) / s.mTot;
      s.chg(k) = q;
      s.rad(k) = kChargeRadius / s.lU;
      s.pos(k) = {c * rc, sn * rc, 0.0};
      s.vel(k) = {-((sn * rc) * om), (c * rc) * om, 0.0};
    }
  }
}

void tilt(model::ModelState& s) {
  const double ct = std::cos(s.par.tilt);
  const double st = std::sin(s.par.tilt);
  for (std::int64_t k = 2; k <= s.nP; ++k) {
    const model::Vec3& p = s.pos(k);
    const model::Vec3& v = s.vel(k);
    s.pos2(k) = {p[0], ct * p[1] - st * p[2], st * p[1] + ct * p[2]};
    s.vel2(k) = {v[0], ct * v[1] - st * v[2], ct * v[2] + st * v[1]};
  }
  s.pos2(1) = {0.0, 0.0, 0.0};
  s.vel2(1) = {0.0, 0.0, 0.0};
}

}  // namespace particles
