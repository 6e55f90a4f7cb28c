/*
 * Lays out a finished radii design as text and returns it without printing. One table overload
 * converts its request and forwards to the other, so both share a single layout: a heading, a row
 * per circle, then the weakest circle and a note.
 */
#include "ringmodel/radii_report.hpp"

#include <cstddef>
#include <cstdio>
#include <string>
#include <variant>

#include "inputs/field_text.hpp"
#include "inputs/radii_text.hpp"
#include "radii/radii_words.hpp"

namespace ringmodel {

// The strict comparison keeps the first circle on a tie: margins 0.02, 0.01, 0.01 give index 1. An
// empty design gives 0, so a caller that indexes with the result needs at least one circle.
std::size_t smallest_margin(const radii::RadiiDesign& design) {
  std::size_t j = 0;
  for (std::size_t i = 1; i < design.circles.size(); ++i) {
    if (design.circles[i].margin < design.circles[j].margin) j = i;
  }
  return j;
}

std::string radii_table(const radii::RadiiRequest& request, const radii::RadiiDesign& design) {
  return radii_table(radii::ring_request(request), design);
}

std::string radii_table(const radii::RingRadiiRequest& request, const radii::RadiiDesign& design) {
  const bool ringinit = radii::ringinit_circles(request.model);
  std::string out = radii::circles_text(request.model);
  if (!ringinit) out += " about a nucleus of charge " + inputs::printed("%.10g", request.model.nucleus.charge);
  out += ", start phases " + radii::phases_name(request.model) + ", margin " + inputs::printed("%g", request.margin) +
         "\n";
  const char* pull = ringinit ? "nZ - As" : "qZ - As";
  char line[160];
  // These column widths must match the row format below; a line is 63 characters with its newline
  // unless a field overflows.
  std::snprintf(line, sizeof line, "%6s  %-24s  %12s  %14s\n", "circle", "R(I)/R0", "R(I)/R(I-1)", pull);
  out += line;
  for (std::size_t i = 0; i < design.circles.size(); ++i) {
    const radii::DesignedCircle& c = design.circles[i];
    const std::string ratio = i == 0 ? "-" : inputs::printed("%.6f", c.ratio);
    std::snprintf(line, sizeof line, "%6zu  %-24s  %12s  %14.6g\n", i + 1, inputs::radius_text(c.R).c_str(),
                  ratio.c_str(), c.margin);
    out += line;
  }
  const std::size_t j = smallest_margin(design);
  out += std::string("every circle bound: smallest ") + pull + " = " +
         inputs::printed("%.6g", design.circles[j].margin) + " at circle " + std::to_string(j + 1);
  // With one circle the span would just be 1, so it is left out.
  if (design.circles.size() > 1) {
    out += ", R(" + std::to_string(design.circles.size()) +
           ")/R(1) = " + inputs::printed("%.6g", design.circles.back().R / design.circles.front().R);
  }
  return out + "\nnote: " + kBoundNote + "\n";
}

}  // namespace ringmodel
