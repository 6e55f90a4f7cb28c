// The centre-of-mass frame: the tilted set moved so that its centre of mass sits at the origin
// at rest, with the totals the snapshot header carries. The masses are fractions of the total
// mass, so the mass-weighted sums are the centre of mass and its velocity without a division.
#include <cstdint>

#include "particles/particles.hpp"

namespace particles {

void centre(model::ModelState& s) {
  const std::int64_t n = s.nP;

  model::Vec3& rcm = s.Rcm;
  model::Vec3& p = s.P;
  rcm = {0.0, 0.0, 0.0};
  p = {0.0, 0.0, 0.0};

  // A particle of zero mass takes no part in the centring and keeps a zero centred state.
  for (std::int64_t k = 1; k <= n; ++k) {
    const double m = s.mass(k);
    if (m == 0.0) continue;
    for (int d = 0; d < 3; ++d) {
      rcm[d] = s.pos2(k)[d] * m + rcm[d];
      p[d] = p[d] + s.vel2(k)[d] * m;
    }
  }

  for (std::int64_t k = 1; k <= n; ++k) {
    const double m = s.mass(k);
    if (m == 0.0) continue;
    model::Vec3& x = s.xc(k);
    model::Vec3& v = s.vc(k);
    for (int d = 0; d < 3; ++d) {
      x[d] = s.pos2(k)[d] - rcm[d];
      v[d] = s.vel2(k)[d] - p[d];
    }
  }
  header_totals(s);
}

void header_totals(model::ModelState& s) {
  const std::int64_t n = s.nP;
  model::Vec3& p = s.P;
  model::Vec3& l = s.L;
  l = {0.0, 0.0, 0.0};
  for (std::int64_t k = 1; k <= n; ++k) {
    const double m = s.mass(k);
    if (m == 0.0) continue;
    const model::Vec3& x = s.xc(k);
    const model::Vec3& v = s.vc(k);
    l[0] = (l[0] - (v[1] * x[2]) * m) + (x[1] * v[2]) * m;
    l[1] = ((x[2] * v[0]) * m + l[1]) - (v[2] * x[0]) * m;
    l[2] = ((v[1] * x[0]) * m + l[2]) - (x[1] * v[0]) * m;
  }

  // The momentum over every particle, and the largest mass; a later particle of equal mass
  // takes the place of the earlier one.
  p = {0.0, 0.0, 0.0};
  s.mMax = 0.0;
  for (std::int64_t k = 1; k <= n; ++k) {
    const double m = s.mass(k);
    for (int d = 0; d < 3; ++d) p[d] = p[d] + s.vc(k)[d] * m;
    if (m >= s.mMax) s.mMax = m;
  }
}

}  // namespace particles
