// The model constants. Each value is rounded to a double before the next is formed, and every
// product is formed from left to right as written: the snapshot shows these values to 16
// digits, so the order of the operations is part of the output.
#include "model/constants.hpp"

#include <cmath>
#include <cstdint>

#include "model/power.hpp"

namespace model {

double self_repulsion(std::int32_t nQ, double pi) {
  double S = 0.0;
  for (std::int64_t J = 2; J <= nQ; ++J) {
    S = S + 0.25 / std::sin(static_cast<double>(J - 1) * pi / static_cast<double>(nQ));
  }
  return S;
}

void constants(ModelState& s) {
  const Parameters& p = s.par;

  s.pi = kPi;
  s.twoPi = s.pi * 2.0;

  s.dPhi = s.twoPi / static_cast<double>(p.nQ);
  s.tRef = p.tR * p.tU;

  s.nZ = p.nC * p.nQ;
  s.qZ = static_cast<double>(s.nZ);
  s.qC = kCircleCharge;
  // The neutron count wraps around in 32 bits like every integer of the model; it is only
  // ever used as a real factor of the nucleus mass.
  s.nNeut = static_cast<std::int32_t>(static_cast<std::int64_t>(p.nA) - s.nZ);
  s.mNuc = static_cast<double>(s.nZ) * p.mP + static_cast<double>(s.nNeut) * p.mN;
  s.rNuc = cube_root_power(static_cast<double>(p.nA)) * kNucleonRadius;

  // R0: the radius of a circular orbit of a charge of mass mE about a unit charge with the
  // period tRef.
  const double numerator = p.qE * p.qE * s.tRef * s.tRef * 1e-9;
  const double denominator = s.pi * s.pi * p.mE * p.kD * 4.0;
  s.R0 = cube_root_power(numerator / denominator);

  s.fU = 1.0 / p.tU;

  s.mTot = s.mNuc;
  for (std::int64_t I = 1; I <= p.nC; ++I) {
    s.mC(I) = p.mE;
    s.mTot = s.mTot + s.mC(I) * static_cast<double>(p.nQ);
  }

  // lU: the length for which the Coulomb coupling of two unit charges is 1 with masses in
  // mTot and times in tU.
  s.lU = cube_root_power((p.qE * p.qE * 1e-9) / (s.mTot * s.fU * s.fU * p.kD));
  s.vInv = 1.0 / (s.lU * s.fU);

  s.nP = p.nC * p.nQ + 1;
  s.S = self_repulsion(p.nQ, s.pi);
}

}  // namespace model
