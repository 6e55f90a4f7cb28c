// The computed radii put the first circle where it would turn once in tRef if it were alone,
// and every further circle I at I * dR times that radius.
#include "model/radii.hpp"

#include "model/power.hpp"

namespace model {

double first_radius(std::int32_t nZ, double S) { return cube_root_power(static_cast<double>(nZ) - S); }

double first_radius(const ModelState& s) { return cube_root_power(s.qZ - s.S); }

double outer_radius(const ModelState& s, std::int64_t I) {
  return s.R(1) * static_cast<double>(I) * s.par.dR;
}

void computed_radii(ModelState& s, const std::function<void(std::int64_t I)>& formed) {
  s.R(1) = first_radius(s);
  if (formed) formed(1);
  for (std::int64_t I = 2; I <= s.par.nC; ++I) {
    s.R(I) = outer_radius(s, I);
    if (formed) formed(I);
  }
}

}  // namespace model
