#pragma once
// ringmodel's JSON documents, each built in json_output.cpp, the one file of the program that
// compiles the JSON library's (large) header.
#include <string>

#include "ringmodel/check.hpp"
#include "ringmodel/radii_design.hpp"
#include "ringmodel/ring_build.hpp"

namespace ringmodel {

// The check as one object: records, warnings, outcome and status.
std::string check_json(const CheckReport& report);

// The request and either the circles (with "bound": true) or the reason (with "bound": false);
// `output`, when not empty, is the radii file written. `charges` is the count of every circle,
// or a list of them when they differ.
std::string radii_json(const RingRadiiRequest& request, const RadiiOutcome& outcome, const std::string& output = {});

// The model built and written to `snapshot`: its circles with their figures in physical units,
// and its energies (null where they were not formed).
std::string build_json(const BuildRequest& request, const BuiltModel& built, const std::string& snapshot);

}  // namespace ringmodel
