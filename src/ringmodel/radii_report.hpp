#pragma once
// What `ringmodel radii` tells its user: a table of the designed circles, the reason when no
// radii bind, and both as JSON for scripts. Layout only; the command decides where it goes.
#include <string>

#include <nlohmann/json.hpp>

#include "ringmodel/radii_design.hpp"

namespace ringmodel {

// "alternate" or "zero".
std::string phases_name(StartPhases phases);

// One line per circle (number, radius as the file holds it, ratio to the circle inside it,
// nZ - As) and a closing line with the smallest margin and the span R(nC) / R(1).
std::string radii_table(const RadiiRequest& request, const RadiiDesign& design);

// Why no radii bind and what would, in a sentence or two ending with a line feed.
std::string no_radii_message(const RadiiRequest& request, const NoRadii& no);

// The request and either the circles (with "bound": true) or the reason (with "bound": false).
nlohmann::json radii_json(const RadiiRequest& request, const RadiiOutcome& outcome);

}  // namespace ringmodel
