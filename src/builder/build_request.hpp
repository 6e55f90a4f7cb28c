#pragma once
// The request of a ring model from its values as typed: those of the option table that `ringmodel
// new`, `build` and `design` share (inputs/model_values.hpp), with a count per circle, a nucleus
// charge and radii given as a list, a radii file or a rule; as `ringmodel build` and the Python
// module take them. The refusals that a model file shares name the circle or the value.
#include <string>
#include <vector>

#include "builder/ring_build.hpp"
#include "inputs/model_values.hpp"

namespace builder {

// A ring model as typed: the shared options' texts and the builder's own.
struct TypedModel {
  const inputs::ModelOptions* options = nullptr;
  std::string nucleus_charge;  // empty: the number of circle charges
  std::string balance = "first-charge";
  std::string margin = "0.01";
};

struct BuiltRequest {
  BuildRequest request;
  std::string snapshot;            // the file to write
  std::vector<std::string> notes;  // what the options changed beyond what they name
};

// The parts of a list separated by commas ("2,8"); one part when there is no comma.
std::vector<std::string> split(const std::string& text);

// Throws cli::Error (usage) naming the option and value, or the circle, of what is wrong.
BuiltRequest request_of(const TypedModel& typed);

// The checks every model takes, whatever it comes from: a positive finite nucleus charge, mass
// and radius; every circle of at least one charge, of a nonzero finite charge and a positive
// mass; radii given (or that a rule gives) positive, finite and apart. `where(i)` names circle
// i (0-based) as its source names it ("circle 2", "[[circle]] 2"). Throws cli::Error (usage).
void check_model(const BuildRequest& request, const std::string& nucleus, const std::string& radii_source);

// The radii as given, checked: one per circle, each positive and finite, no two alike.
void check_radii(const std::vector<double>& R, const std::string& source);

// Why `request` was not built, as ringmodel build says it.
// Why the request built nothing, naming the options as its `spelled` spells them.
std::string not_built_message(const BuildRequest& request, const NotBuilt& why);

// The snapshot's name when none is given: ring<nC>x<nQ>.snap for circles of one count,
// ring-2-8.snap for circles of their own.
std::string default_snapshot(const model::RingModel& m);

}  // namespace builder
