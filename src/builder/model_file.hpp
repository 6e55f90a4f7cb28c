#pragma once
// The model file of `ringmodel build`: one ring model in TOML, every quantity with its unit.
//
//   # helium, as Bohr drew it: two electrons on one ring
//   radii = "bohr"
//   [nucleus]
//   charge = "2 e"
//   nucleons = 4
//   [[circle]]
//   charges = 2
//
// Top-level keys: snapshot, radii ("given", "computed", "bohr", "design"), margin, balance
// ("first-charge", "averaged"), phases ("alternate", "zero"), tilt; the tables [units] (the
// constants of ringinit's parameter file), [nucleus] (charge, nucleons or mass) and one
// [[circle]] per circle from the innermost out (charges, radius, phase, charge, mass,
// quantum). docs/models.md has the whole list with the units each key takes.
#include <string>
#include <vector>

#include "builder/ring_build.hpp"

namespace builder {

struct ModelFile {
  BuildRequest request;
  std::string snapshot;  // the snapshot's name: the file's `snapshot`, else the default one
};

// A model file that read_model_file makes `m` of again, value for value: every constant of the
// units, the tilt, the nucleus (its charge and `nucleons`), each circle's count, charge, mass,
// radius and start phase, the radii given; `snapshot` as its snapshot's name; `heading` (lines
// without their "# ") above it.
std::string model_file_text(const model::RingModel& m, double nucleons, const std::string& snapshot,
                            const std::vector<std::string>& heading);

// Reads and checks the model file. Throws cli::Error: Failure::input for a file that cannot be
// read or is not TOML (with its line and column), Failure::usage for a key it does not know, a
// value or unit it cannot take, or a model that check_model refuses, each naming the key.
ModelFile read_model_file(const std::string& path);

}  // namespace builder
