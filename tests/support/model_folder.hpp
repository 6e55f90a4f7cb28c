#pragma once
// A run folder that holds a model: the parameter file of nC circles of nQ charges, with room in
// the particle table for all of them, and the radii file when the model reads its radii.
//
//   test_support::ModelFolder dir(12, 10, "1 1.0\n2 2.0\n...");   // radii from "radii.dat"
//   test_support::ModelFolder dir(test_support::circles(1, 472).set(test_support::kTilt, "0.1"));
//   test_support::Outcome out = dir.run();
#include <string>

#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace test_support {

// The parameters of nC circles of nQ charges, the particle table twice their number, the other
// records as ParamFile has them.
inline ParamFile circles(int nC, int nQ) { return ParamFile().set(kNC, nC).set(kNQ, nQ).set(kNA, 2 * nC * nQ); }

class ModelFolder : public RunFolder {
 public:
  // The parameters as given; with `radii` (a radii file's text) they read their radii from
  // "radii.dat", which holds it.
  explicit ModelFolder(ParamFile params, const std::string& radii = "") : params_(std::move(params)) {
    if (!radii.empty()) {
      params_.set(kIRad, 1).set(kRadFile, "radii.dat");
      write("radii.dat", radii);
    }
    params_.write(path());
  }
  ModelFolder(int nC, int nQ, const std::string& radii = "") : ModelFolder(circles(nC, nQ), radii) {}

  // The parameter file as written.
  const ParamFile& params() const { return params_; }

 private:
  ParamFile params_;
};

}  // namespace test_support
