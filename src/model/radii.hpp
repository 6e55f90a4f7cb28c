#pragma once
// The computed circle radii, in units of R0. Radii read from a file are in radii_file.hpp.
#include <cstdint>
#include <functional>

#include "model/state.hpp"

namespace model {

// The radius of a lone circle of nQ charges about the central charge nZ whose period is tRef:
// (nZ - S) raised to `third`, S the self-repulsion sum of the nQ charges.
double first_radius(std::int32_t nZ, double S);

// The same about the model's nucleus: (qZ - S) raised to `third`, the first_radius of nZ and S
// for ringinit, whose nucleus holds qZ = real(nZ).
double first_radius(const ModelState& s);

// The computed radius of circle I from 2 on: R(1) * I * dR, the first product formed first.
double outer_radius(const ModelState& s, std::int64_t I);

// Sets R(1), then R(2) .. R(nC) in order; R(1) is formed for any nC. `formed(I)` is told of
// each radius as soon as it is set, before the next one is formed, so that a caller can show
// the radii formed before one that cannot be. Needs the constants and the circle tables.
void computed_radii(ModelState& s, const std::function<void(std::int64_t I)>& formed = {});

}  // namespace model
