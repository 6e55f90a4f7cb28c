#pragma once
// The circle radii, in units of R0: read from the radii file, or computed and shown in the
// report file.
#include <cstdint>

#include "model/state.hpp"

namespace recio {
class Io;
}

namespace model {

// The whole stage. With iRad = 1 the radii come from the radii file (unit 2, named by
// radFile) and the report file is not touched; otherwise they are computed, and the report
// file (unit 3) is started anew with them. Throws recio::RunError.
void radii(recio::Io& io, ModelState& s);

// The radius of a lone circle of nQ charges about the central charge nZ whose period is tRef:
// (nZ - S) raised to `third`.
double first_radius(const ModelState& s);

// The computed radius of circle I from 2 on: R(1) * I * dR, the first product formed first.
double outer_radius(const ModelState& s, std::int64_t I);

}  // namespace model
