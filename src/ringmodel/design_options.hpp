#pragma once
// The options of `ringmodel design` as typed: the model's (inputs/model_values.hpp), the design's own,
// and where its files go.
#include <string>

#include "inputs/model_values.hpp"

namespace ringmodel {

struct DesignOptions : inputs::ModelOptions {
  std::string nucleus_charge;
  std::string margin = "0.01";
  std::string swing = "0.00025";
  std::string orbits;
  std::string output;
  bool no_forecast = false;
  bool long_run = false;
  bool force = false;
  bool json = false;
};

}  // namespace ringmodel
