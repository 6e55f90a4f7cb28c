// The circle phases. Neighbouring circles are offset by half the angle between neighbouring
// charges unless every circle is asked to start at 0.
#include "model/phases.hpp"

#include <cstdint>

#include "model/constants.hpp"

namespace model {

void start_pattern(ModelState& s) {
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    if (s.par.iPhs == 1 || I % 2 == 1) {
      s.phi(I, 1) = 0.0;
    } else {
      s.phi(I, 1) = charge_spacing(s, I) * 0.5;
    }
  }
}

void spread_phases(ModelState& s) {
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    const double dPhi = charge_spacing(s, I);
    for (std::int64_t K = 2; K <= s.nQC(I); ++K) {
      s.phi(I, K) = s.phi(I, K - 1) + dPhi;
    }
  }
}

}  // namespace model
