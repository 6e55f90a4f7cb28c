#pragma once
// The model state in which designed radii are weighed: the counts and start phases of the
// design, the physical constants of the bundled default example, and the phases spread over
// every circle, as a run of ringinit leaves them before its radii stage.
#include <cstdint>

#include "model/state.hpp"

namespace radii {

// The start phases of the circles, as the parameter option iPhs selects them.
enum class StartPhases {
  alternate,  // iPhs not 1: odd circles at 0, even circles half a charge spacing on
  zero,       // iPhs = 1: every circle starts at phase 0
};

// Constants, sized tables and phases for nC circles of nQ charges; every radius still 0.
model::ModelState radii_model(std::int32_t nC, std::int32_t nQ, StartPhases phases);

}  // namespace radii
