#pragma once
// Values that read without fault but describe a model the user hardly meant: a nucleus with
// fewer nucleons than protons, a constant off by a unit or exponent slip, a tilt in degrees,
// an output file that would overwrite an input or that ringinit cannot create, computed radii
// that do not grow outward.
#include <filesystem>
#include <vector>

#include "inputs/run_names.hpp"
#include "inputs/warnings.hpp"
#include "model/state.hpp"

namespace ringmodel {

// The warnings for the values of a parameter file read in full. `folder` is where ringinit
// would run: file names there that are spelled differently but name one file count as equal.
// `names` are the names the run gives its radii file and snapshot (from the records, or from
// ringinit's command line); by default those of the records.
std::vector<inputs::Warning> value_warnings(const model::Parameters& par, const std::filesystem::path& folder = {},
                                            const inputs::RunNames* names = nullptr);

// The computed radii R(1) .. R(nC), by the model's own computation; none when the counts are
// beyond the model's tables (1 to 1000 circles and charges).
std::vector<double> computed_radii(const model::Parameters& par);

}  // namespace ringmodel
