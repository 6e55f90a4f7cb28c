// A factor of 100 separates a plausible choice of constants (other units of the same kind would
// need a consistent change of all of them) from a slip of the exponent or of the unit: an
// exponent left outside its field turns 1.672621923D-27 into 1.672621923.
#include "ringmodel/value_warnings.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "model/constants.hpp"
#include "model/files.hpp"
#include "ringmodel/field_text.hpp"
#include "run/parameters.hpp"

namespace ringmodel {

namespace {

constexpr double kSlipFactor = 100.0;

void nucleons(const model::Parameters& par, std::vector<Warning>& out) {
  const std::int64_t nZ = static_cast<std::int64_t>(par.nC) * par.nQ;
  if (par.nA >= nZ) return;
  out.push_back(field_warning(run::record::kNA, "nA = " + std::to_string(par.nA) + " is below nZ = nC * nQ = " + std::to_string(nZ) +
                                     ": the nucleus would hold " + std::to_string(par.nA - nZ) + " neutrons"));
}

void physical_scale(const model::Parameters& par, std::vector<Warning>& out) {
  for (const run::ParameterRecord& rec : run::parameter_records()) {
    if (rec.physical == 0.0 || rec.real == nullptr) continue;
    const double value = par.*rec.real;
    const std::string shown = shortest(value) + " " + std::string(rec.unit);
    if (!(value > 0.0)) {
      out.push_back(field_warning(rec.number, shown + " is not positive; " + std::string(rec.physical_name) + " is " +
                                                  shortest(rec.physical) + " " + std::string(rec.unit)));
      continue;
    }
    const double ratio = value / rec.physical;
    if (ratio <= kSlipFactor && ratio >= 1.0 / kSlipFactor) continue;
    char factor[32];
    std::snprintf(factor, sizeof factor, "%.3g", ratio);
    out.push_back(field_warning(rec.number, shown + " is " + factor + " times " + std::string(rec.physical_name) +
                                                " (" + shortest(rec.physical) + " " + std::string(rec.unit) +
                                                "): a slip of the unit or of the exponent?"));
  }
}

void tilt(const model::Parameters& par, std::vector<Warning>& out) {
  if (std::fabs(par.tilt) <= model::kPi) return;
  char degrees[32];
  std::snprintf(degrees, sizeof degrees, "%.6g", par.tilt * 180.0 / model::kPi);
  out.push_back(field_warning(run::record::kTilt, "the tilt " + shortest(par.tilt) + " rad is beyond pi: the angle is in radians (" +
                                      shortest(par.tilt) + " rad is " + degrees + " degrees)"));
}

// One file of the run by the name ringinit opens it under.
struct RunFile {
  std::string name;
  const char* role;
};

bool same_file(const std::string& a, const std::string& b, const std::filesystem::path& folder) {
  if (a == b) return true;
  if (folder.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(folder / a, folder / b, ec) && !ec;
}

void name_conflicts(const model::Parameters& par, const std::filesystem::path& folder, std::vector<Warning>& out) {
  const std::string snap = file_name(par.snapFile), radii = file_name(par.radFile);
  const bool radii_read = par.iRad == 1, phases_read = par.iPhsFile == 1;
  std::vector<RunFile> before_snapshot = {{std::string(model::kParameterFile), "the parameter file"},
                                          {std::string(model::kReportFile), "the report file"}};
  if (phases_read) {
    before_snapshot.push_back({std::string(model::kPhaseInputFile), "the phase input file"});
  } else {
    before_snapshot.push_back({std::string(model::kPhaseOutputFile), "the phase output file"});
  }
  if (radii_read) before_snapshot.push_back({radii, "the radii file"});
  if (!snap.empty()) {
    for (const RunFile& f : before_snapshot) {
      if (f.name.empty() || !same_file(snap, f.name, folder)) continue;
      out.push_back(field_warning(run::record::kSnapFile, "the snapshot file \"" + snap + "\" is " + f.role +
                                          ": the snapshot replaces it at the end of the run"));
    }
  }
  if (radii_read && !radii.empty()) {
    if (same_file(radii, std::string(model::kReportFile), folder)) {
      out.push_back(field_warning(run::record::kRadFile, "the radii file \"" + radii +
                                          "\" is the report file: the run replaces the radii, and the next run cannot read them"));
    }
    if (!phases_read && same_file(radii, std::string(model::kPhaseOutputFile), folder)) {
      out.push_back(field_warning(run::record::kRadFile, "the radii file \"" + radii +
                                          "\" is the phase output file: the run writes the start phases into it before it reads the radii"));
    }
  }
}

}  // namespace

std::string file_name(const model::Name12& name) {
  std::string_view text(name.data(), name.size());
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::vector<Warning> value_warnings(const model::Parameters& par, const std::filesystem::path& folder) {
  std::vector<Warning> out;
  nucleons(par, out);
  physical_scale(par, out);
  tilt(par, out);
  name_conflicts(par, folder, out);
  return out;
}

}  // namespace ringmodel
