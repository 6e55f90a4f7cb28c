#pragma once
// The model constants: every scalar that the later stages derive from the parameters, and the
// mass of every circle charge.
#include "model/state.hpp"

namespace model {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kNucleonRadius = 1.5e-15;  // metres; times nA^third for the nucleus
inline constexpr double kCircleCharge = -1.0;

// Sets pi, twoPi, dPhi, tRef, nZ, qZ, qC, nNeut, mNuc, rNuc, R0, fU, mTot, lU, vInv,
// nP, S and mC(1..nC), in this order. The circle tables must be sized, and nC * nQ + 1 must
// fit in 32 bits (the run refuses counts for which it does not).
void constants(ModelState& s);

// The self-repulsion sum of one circle of nQ charges: the radial push of the other charges of
// the circle on its first one, 0.25 / sin(k pi / nQ) summed over k = 1 .. nQ - 1.
double self_repulsion(std::int32_t nQ, double pi);

}  // namespace model
