#pragma once
// ringmodel's JSON documents, each built in json_output.cpp, the one file of the program that
// compiles the JSON library's (large) header.
#include <optional>
#include <string>

#include "builder/ring_build.hpp"
#include "radii/radii_design.hpp"
#include "ringmodel/check.hpp"

namespace ringmodel {

// The check as one object: records, warnings, outcome and status.
std::string check_json(const CheckReport& report);

// What `ringmodel run` takes from ringinspect's JSON document (docs/ringinspect.md): whether it
// could read the snapshot, its verdict, and the forecast's.
struct InspectorReport {
  bool readable = false;  // the snapshot could be read
  bool passes = false;    // consistent and balanced
  std::string verdict;    // "consistent and balanced", "not consistent, not balanced", ...
  std::string error;      // why the snapshot could not be read
  double largestResidual = 0.0;
  int worstCircle = 0;  // the circle of the largest residual; 0 when none
  std::vector<std::string> problems, warnings;
  std::string forecast;  // the forecast's verdict line ("forecast: ..."); empty when none
};

// The report in ringinspect's document; none when `document` is not one.
std::optional<InspectorReport> inspector_report(const std::string& document);

// The request and either the circles (with "bound": true) or the reason (with "bound": false);
// `output`, when not empty, is the radii file written. `charges` is the count of every circle,
// or a list of them when they differ.
std::string radii_json(const radii::RingRadiiRequest& request, const radii::RadiiOutcome& outcome,
                       const std::string& output = {});

// The model built and written to `snapshot`: its circles with their figures in physical units,
// and its energies (null where they were not formed).
std::string build_json(const builder::BuildRequest& request, const builder::BuiltModel& built,
                       const std::string& snapshot);

}  // namespace ringmodel
