#pragma once
// The radii designer's outcomes in words, as ringmodel's commands and the Python module say them:
// the start phases and the circles of a request, and why no radii bind and what would.
#include <string>

#include "cli/spelled.hpp"

#include "model/ring_model.hpp"
#include "radii/radii_design.hpp"
#include "radii/radii_model.hpp"

namespace radii {

// "alternate" or "zero".
std::string phases_name(StartPhases phases);

// "alternate", "zero", or "given" for a model whose circles have start phases of their own.
std::string phases_name(const model::RingModel& m);

// The model's circles in words: "8 circles of 6 charges", "2 circles of 2, 8 charges".
std::string circles_text(const model::RingModel& m);

// Why no radii bind and what would, in a sentence or two ending with a line feed; the options it
// names as `spelled` spells them.
std::string no_radii_message(const RadiiRequest& request, const NoRadii& no,
                             const cli::Spelled& spelled = cli::as_typed);
std::string no_radii_message(const RingRadiiRequest& request, const NoRadii& no,
                             const cli::Spelled& spelled = cli::as_typed);

}  // namespace radii
