#pragma once
// A model state filled by hand, as the model stages would leave it, for the particle stages.
#include <cstdint>
#include <vector>

#include "model/state.hpp"

namespace test_support {

// Circles of one radius table and one start phase each, charges spread by `step` radians.
struct Rings {
  std::int32_t nQ = 1;
  std::vector<double> radius;       // R(I), in R0
  std::vector<double> start_phase;  // phi(I,1)
  std::vector<double> omega;        // om(I)
  double step = 0.0;                // phi(I,K) - phi(I,K-1)
  double charge_mass = 2.0;         // mC(I)
  double body_mass = 6.0;           // mNuc
  double tilt = 0.0;
};

// One circle at radius 1.3 turning at 0.5, its first charge at phase 0 and `nQ` charges
// spread by `step` radians, its plane tilted by `tilt`.
inline Rings one_ring(std::int32_t nQ = 1, double step = 0.0, double tilt = 0.0) {
  Rings r;
  r.nQ = nQ;
  r.radius = {1.3};
  r.start_phase = {0.0};
  r.omega = {0.5};
  r.step = step;
  r.tilt = tilt;
  return r;
}

inline model::ModelState hand_state(const Rings& r) {
  model::ModelState s;
  const auto nC = static_cast<std::int32_t>(r.radius.size());
  s.par.nC = nC;
  s.par.nQ = r.nQ;
  s.par.tilt = r.tilt;
  s.nP = nC * r.nQ + 1;
  s.nZ = nC * r.nQ;
  s.qZ = static_cast<double>(s.nZ);
  s.qC = -1.0;
  s.mNuc = r.body_mass;
  s.mTot = r.body_mass + static_cast<double>(s.nZ) * r.charge_mass;
  s.rNuc = 3.0e-15;
  s.R0 = 0.7;
  s.lU = 0.3;
  s.mC.resize(nC);
  s.nQC.resize(nC);
  s.qCC.resize(nC);
  s.R.resize(nC);
  s.om.resize(nC);
  s.phi.resize(nC, r.nQ);
  for (std::int32_t i = 1; i <= nC; ++i) {
    s.mC(i) = r.charge_mass;
    s.nQC(i) = r.nQ;
    s.qCC(i) = s.qC;
    s.R(i) = r.radius[static_cast<std::size_t>(i - 1)];
    s.om(i) = r.omega[static_cast<std::size_t>(i - 1)];
    for (std::int32_t k = 1; k <= r.nQ; ++k) {
      s.phi(i, k) = k == 1 ? r.start_phase[static_cast<std::size_t>(i - 1)] : s.phi(i, k - 1) + r.step;
    }
  }
  return s;
}

}  // namespace test_support
