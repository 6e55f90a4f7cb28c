// The model constants. Each value is rounded to a double before the next is formed, and every
// product is formed from left to right as written: the snapshot shows these values to 16
// digits, so the order of the operations is part of the output.
#include "model/constants.hpp"

#include <cmath>
#include <cstdint>

#include "model/power.hpp"

namespace model {

namespace {

// The scalars that follow from the units and the circles alike for every model: R0, fU, the
// total mass mTot over the charges of every circle, lU and vInv.
void units_and_mass(ModelState& s) {
  const Parameters& p = s.par;
  // R0: the radius of a circular orbit of a charge of mass mE about a unit charge with the
  // period tRef.
  const double numerator = p.qE * p.qE * s.tRef * s.tRef * 1e-9;
  const double denominator = s.pi * s.pi * p.mE * p.kD * 4.0;
  s.R0 = cube_root_power(numerator / denominator);

  s.fU = 1.0 / p.tU;

  s.mTot = s.mNuc;
  for (std::int64_t I = 1; I <= p.nC; ++I) s.mTot = s.mTot + s.mC(I) * static_cast<double>(s.nQC(I));

  // lU: the length for which the Coulomb coupling of two unit charges is 1 with masses in
  // mTot and times in tU.
  s.lU = cube_root_power((p.qE * p.qE * 1e-9) / (s.mTot * s.fU * s.fU * p.kD));
  s.vInv = 1.0 / (s.lU * s.fU);
}

}  // namespace

double self_repulsion(std::int32_t nQ, double pi) {
  double S = 0.0;
  for (std::int64_t J = 2; J <= nQ; ++J) {
    S = S + 0.25 / std::sin(static_cast<double>(J - 1) * pi / static_cast<double>(nQ));
  }
  return S;
}

double nucleus_mass(double protons, double neutrons, double mP, double mN) { return protons * mP + neutrons * mN; }

double nucleus_radius(double nucleons) { return cube_root_power(nucleons) * kNucleonRadius; }

double charge_spacing(const ModelState& s, std::int64_t I) { return s.twoPi / static_cast<double>(s.nQC(I)); }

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
  s.mNuc = nucleus_mass(static_cast<double>(s.nZ), static_cast<double>(s.nNeut), p.mP, p.mN);
  s.rNuc = nucleus_radius(static_cast<double>(p.nA));

  for (std::int64_t I = 1; I <= p.nC; ++I) {
    s.nQC(I) = p.nQ;
    s.qCC(I) = s.qC;
    s.mC(I) = p.mE;
  }
  units_and_mass(s);

  s.nP = p.nC * p.nQ + 1;
  s.S = self_repulsion(p.nQ, s.pi);
}

void ring_constants(ModelState& s, const Nucleus& nucleus) {
  const Parameters& p = s.par;

  s.pi = kPi;
  s.twoPi = s.pi * 2.0;
  s.tRef = p.tR * p.tU;

  std::int64_t charges = 0;
  for (std::int64_t I = 1; I <= p.nC; ++I) charges += s.nQC(I);
  s.nZ = static_cast<std::int32_t>(charges);
  s.qZ = nucleus.charge;
  s.qC = kCircleCharge;
  s.nNeut = 0;
  s.mNuc = nucleus.mass;
  s.rNuc = nucleus.radius;
  units_and_mass(s);

  s.nP = s.nZ + 1;
  const std::int32_t first = p.nC >= 1 ? s.nQC(1) : p.nQ;
  s.dPhi = s.twoPi / static_cast<double>(first);
  s.S = self_repulsion(first, s.pi);
}

}  // namespace model
