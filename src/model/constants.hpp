#pragma once
// The model constants: every scalar that the later stages derive from the parameters, and the
// count, charge and mass of the charges of every circle.
#include <cstdint>

#include "model/state.hpp"

namespace model {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kNucleonRadius = 1.5e-15;  // metres; times nA^third for the nucleus
inline constexpr double kCircleCharge = -1.0;

// Sets pi, twoPi, dPhi, tRef, nZ, qZ, qC, nNeut, mNuc, rNuc, R0, fU, mTot, lU, vInv,
// nP, S and, for every circle, nQC(I) = nQ, qCC(I) = qC and mC(I) = mE. The circle tables must
// be sized, and nC * nQ + 1 must fit in 32 bits (the run refuses counts for which it does not).
void constants(ModelState& s);

// The central body of a ring model whose nucleus is not ringinit's (an ion, a nucleus of a
// charge of the user's choice).
struct Nucleus {
  double charge = 0.0;  // qZ, in elementary charges
  double mass = 0.0;    // kg
  double radius = 0.0;  // m
};

// The constants of a ring model whose circles are each of their own count, charge and mass,
// about `nucleus`: the parameters hold the units (mE, qE, kD, tU, tR), nC the number of
// circles and nQ the largest count; nQC, qCC and mC are set for every circle (each count from
// 1 to nQ). Sets what constants() sets beyond them, with nZ the number of circle charges, nP
// one more, dPhi and S those of circle 1, and nNeut 0. For circles of nQ charges of qC and mE
// about a nucleus that constants() makes, every value has the bits constants() gives it.
void ring_constants(ModelState& s, const Nucleus& nucleus);

// The self-repulsion sum of one circle of nQ charges: the radial push of the other charges of
// the circle on its first one, 0.25 / sin(k pi / nQ) summed over k = 1 .. nQ - 1.
double self_repulsion(std::int32_t nQ, double pi);

// The mass of a nucleus of `protons` and `neutrons` (reals, as the formula takes the counts).
double nucleus_mass(double protons, double neutrons, double mP, double mN);

// The radius of a nucleus of `nucleons`: nucleons^third times the nucleon radius.
double nucleus_radius(double nucleons);

// The angle between neighbouring charges of circle I: twoPi / real(nQC(I)).
double charge_spacing(const ModelState& s, std::int64_t I);

}  // namespace model
