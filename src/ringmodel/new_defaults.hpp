#pragma once
// What `ringmodel new` writes where no option says otherwise, beyond the defaults of the
// record table (formats::default_parameters), and the command line of `new` that writes a
// given model again: the hint of a check names that command rather than a record to edit.
#include <cstdint>
#include <string>

#include "formats/parameters.hpp"
#include "model/state.hpp"

namespace ringmodel {

// The records whose option gives the value's text as it stands (the counts, the constants,
// tR, the tilt, the header and trailer values); the names and the phase options have options
// of their own form.
bool plain_option(const formats::ParameterRecord& rec);

// nA without --nucleons: 2 x nC x nQ, at most what a 32-bit count holds.
std::int32_t default_nucleons(std::int32_t nC, std::int32_t nQ);

// The snapshot's name without --snapshot: "ring<nC>x<nQ>.snap", or "ring.snap" when that is
// longer than a record holds.
std::string default_snapshot(std::int32_t nC, std::int32_t nQ);

// `ringmodel new ... --radii RADII [-o OUTPUT] --force`: the options that make `new` write every
// value of `par` again (those that differ from what it writes without them), with the radii
// read from the file RADII. OUTPUT "KoVaLmp2.dat" is left out.
std::string new_command_line(const model::Parameters& par, const std::string& radii, const std::string& output);

}  // namespace ringmodel
