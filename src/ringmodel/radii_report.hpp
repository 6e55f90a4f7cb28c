#pragma once
// What `ringmodel radii` tells its user: a table of the designed circles (json_output.hpp has it
// as JSON; why no radii bind is radii/radii_words.hpp's). Layout only; the command decides where
// it goes.
#include <cstddef>
#include <string>

#include "radii/radii_design.hpp"

namespace ringmodel {

// "Bound" is the balance of the pulls at the start: what it measures, and what it does not (the
// removal energy ringinspect gives, one charge leaving with the others held, may be negative for
// a bound circle; integrated, the circles of almost every model depart within a few orbits of the
// innermost, which the forecast measures). ringinspect's removal line says the same of it.
inline constexpr const char* kBoundNote =
    "\"bound\" describes the start (t = 0): the net pull on each circle's charges points inward (nZ - As > 0), "
    "so that the circle turns in balance; it is not ringinspect's removal energy (one charge leaving with the "
    "others held), which can be below 0 for a bound circle; ringinspect --forecast, or ringmodel run --forecast, "
    "says how long the circles hold";

// One line per circle (number, radius as the file holds it, ratio to the circle inside it,
// nZ - As), a line with the smallest margin and the span R(nC) / R(1), and kBoundNote. For
// circles that are not ringinit's, the nucleus charge in the first line and qZ - As.
std::string radii_table(const radii::RadiiRequest& request, const radii::RadiiDesign& design);
std::string radii_table(const radii::RingRadiiRequest& request, const radii::RadiiDesign& design);

// The index of the circle with the smallest margin.
std::size_t smallest_margin(const radii::RadiiDesign& design);

}  // namespace ringmodel
