// A factor of 100 separates a plausible choice of constants (other units of the same kind would
// need a consistent change of all of them) from a slip of the exponent or of the unit: an
// exponent left outside its field turns 1.672621923D-27 into 1.672621923.
#include "ringmodel/value_warnings.hpp"

#include <sys/stat.h>
#include <sys/statfs.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "cli/waiting_inputs.hpp"
#include "formats/files.hpp"
#include "formats/parameters.hpp"
#include "inputs/field_text.hpp"
#include "model/constants.hpp"
#include "model/radii.hpp"
#include "model/tables.hpp"

namespace ringmodel {

namespace {

// The widest ratio to the physical value, in either direction, that passes without a warning.
constexpr double kSlipFactor = 100.0;

void nucleons(const model::Parameters& par, std::vector<inputs::Warning>& out) {
  const std::int64_t nZ = static_cast<std::int64_t>(par.nC) * par.nQ;
  if (par.nA >= nZ) return;
  out.push_back(inputs::field_warning(
      formats::record::kNA, "nA = " + std::to_string(par.nA) + " is below nZ = nC * nQ = " + std::to_string(nZ) +
                                ": the nucleus would hold " + std::to_string(par.nA - nZ) + " neutrons"));
}

// How many times `physical` the positive `value` is, to three digits, as %.3g writes it ("1e+03",
// "0.005"); where the quotient is beyond a double (a value of 1e300 against 1e-16 s), the same
// form from the logarithms: "1e+316", never "inf".
std::string factor_text(double value, double physical) {
  char text[40];
  const double ratio = value / physical;
  if (std::isnormal(ratio)) {
    std::snprintf(text, sizeof text, "%.3g", ratio);
    return text;
  }
  const double exponent = std::log10(value) - std::log10(physical);
  int power = static_cast<int>(std::floor(exponent));
  std::snprintf(text, sizeof text, "%.3g", std::pow(10.0, exponent - power));
  std::string mantissa = text;
  if (mantissa == "10") {  // 9.9995 and above round up to the next power
    mantissa = "1";
    ++power;
  }
  std::snprintf(text, sizeof text, "%se%c%02d", mantissa.c_str(), power < 0 ? '-' : '+', std::abs(power));
  return text;
}

void physical_scale(const model::Parameters& par, std::vector<inputs::Warning>& out) {
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    if (rec.physical == 0.0 || rec.real == nullptr) continue;
    const double value = par.*rec.real;
    const std::string shown = inputs::shortest(value) + " " + std::string(rec.unit);
    if (!(value > 0.0)) {
      out.push_back(inputs::field_warning(rec.number, shown + " is not positive; " + std::string(rec.physical_name) +
                                                          " is " + inputs::shortest(rec.physical) + " " +
                                                          std::string(rec.unit)));
      continue;
    }
    const double ratio = value / rec.physical;
    if (ratio <= kSlipFactor && ratio >= 1.0 / kSlipFactor) continue;
    out.push_back(inputs::field_warning(rec.number, shown + " is " + factor_text(value, rec.physical) + " times " +
                                                        std::string(rec.physical_name) + " (" +
                                                        inputs::shortest(rec.physical) + " " + std::string(rec.unit) +
                                                        "): a slip of the unit or of the exponent?"));
  }
}

void tilt(const model::Parameters& par, std::vector<inputs::Warning>& out) {
  if (std::fabs(par.tilt) <= model::kPi) return;
  char degrees[32];
  std::snprintf(degrees, sizeof degrees, "%.6g", par.tilt * 180.0 / model::kPi);
  out.push_back(inputs::field_warning(formats::record::kTilt, "the tilt " + inputs::shortest(par.tilt) +
                                                                  " rad is beyond pi: the angle is in radians (" +
                                                                  inputs::shortest(par.tilt) + " rad is " + degrees +
                                                                  " degrees)"));
}

// One file of the run by the name ringinit opens it under.
struct RunFile {
  std::string name;
  const char* role;
};

bool same_file(const std::string& a, const std::string& b, const std::filesystem::path& folder) {
  // Equal text settles it even when the file does not exist yet or no folder is known. Beyond
  // that, the file system decides, which also finds links and other spellings such as "./a"; an
  // error there, as for a missing file, counts as different files.
  if (a == b) return true;
  if (folder.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(folder / a, folder / b, ec) && !ec;
}

// How a message names a file of the run whose name came from ringinit's command line.
std::string named(const inputs::RunName& n, const char* what) {
  return std::string(what) + " \"" + inputs::visible(n.name) + "\"" +
         (n.from_command ? " (from ringinit's command line)" : "");
}

void name_conflicts(const inputs::RunNames& names, const model::Parameters& par, const std::filesystem::path& folder,
                    std::vector<inputs::Warning>& out) {
  const std::string& snap = names.snapshot.name;
  const std::string radii = names.radii.used ? names.radii.name : std::string();
  const bool phases_read = par.iPhsFile == 1;
  std::vector<RunFile> before_snapshot = {{std::string(formats::kParameterFile), "the parameter file"},
                                          {std::string(formats::kReportFile), "the report file"}};
  if (phases_read) {
    before_snapshot.push_back({std::string(formats::kPhaseInputFile), "the phase input file"});
  } else {
    before_snapshot.push_back({std::string(formats::kPhaseOutputFile), "the phase output file"});
  }
  if (!radii.empty()) before_snapshot.push_back({radii, "the radii file"});
  if (!snap.empty()) {
    for (const RunFile& f : before_snapshot) {
      if (f.name.empty() || !same_file(snap, f.name, folder)) continue;
      out.push_back(
          inputs::field_error(formats::record::kSnapFile, named(names.snapshot, "the snapshot file") + " is " + f.role +
                                                              ": the snapshot would replace it at the end of the run. "
                                                              "Give the snapshot a name of its own"));
    }
  }
  if (!radii.empty()) {
    if (same_file(radii, std::string(formats::kReportFile), folder)) {
      out.push_back(inputs::field_error(formats::record::kRadFile,
                                        named(names.radii, "the radii file") +
                                            " is the report file: the run replaces the radii, and the "
                                            "next run cannot read them. Give the radii file another name"));
    }
    if (!phases_read && same_file(radii, std::string(formats::kPhaseOutputFile), folder)) {
      out.push_back(inputs::field_error(formats::record::kRadFile,
                                        named(names.radii, "the radii file") +
                                            " is the phase output file: the run writes the start phases "
                                            "into it before it reads the radii. Give the radii file "
                                            "another name"));
    }
  }
}

// File systems that show the kernel's state and hold no files of a program's own.
bool holds_no_new_files(const std::filesystem::path& folder) {
  struct statfs fs {};
  // A folder that cannot be queried is not reported here; the caller has already checked that it
  // exists.
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  constexpr long kProc = 0x9fa0, kSys = 0x62656572;
  return fs.f_type == kProc || fs.f_type == kSys;
}

// Whether a file begins as ringinit's snapshots do: a header record whose fixed items are
// where ringinit puts them (item 1 is 0.0, items 18 and 19 are 1, items 21 to 23 are 1.0, 0.5
// and 0.25). Only its first 4 KiB are read.
bool begins_as_a_snapshot(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string start(4096, '\0');
  file.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<std::size_t>(file.gcount()));
  std::istringstream items(start);
  std::vector<std::string> header;
  for (std::string item; header.size() < 25 && items >> item;) header.push_back(item);
  if (header.size() < 25) return false;
  const auto real = [&](std::size_t item, double value) {
    const std::optional<double> read = inputs::read_real_field(header[item - 1], 0);
    return read && *read == value;
  };
  return real(1, 0.0) && header[17] == "1" && header[18] == "1" && real(21, 1.0) && real(22, 0.5) && real(23, 0.25);
}

// A snapshot the user may not mean to write: outside the folder of the run, or over a file that
// is not a snapshot (the README says every file of a run is in its folder; record 20 can name
// any file).
void snapshot_risks(const inputs::RunName& snap, const std::filesystem::path& path, const std::filesystem::path& folder,
                    std::vector<inputs::Warning>& out) {
  const std::string what = named(snap, "the snapshot file");
  std::error_code ec, unresolved;
  const std::filesystem::path inside = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
  const std::filesystem::path where =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path, unresolved), unresolved);
  const std::filesystem::path relative = where.lexically_relative(inside);
  if (!ec && !unresolved && (relative.empty() || *relative.begin() == "..")) {
    inputs::Warning w =
        inputs::field_warning(formats::record::kSnapFile,
                              what + " lies outside the folder of the run (" + inputs::in_quotes(where.string()) +
                                  "): the run writes it there. Name a file in the folder, or give `ringmodel run` "
                                  "--force");
    w.risks_a_file = true;
    out.push_back(std::move(w));
  }
  if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec &&
      !begins_as_a_snapshot(path)) {
    inputs::Warning w = inputs::field_warning(
        formats::record::kSnapFile, what +
                                        " exists and is not a snapshot (it does not begin with a snapshot's "
                                        "header): the run replaces it. Name another file, or give `ringmodel run` "
                                        "--force");
    w.risks_a_file = true;
    out.push_back(std::move(w));
  }
}

// A snapshot name that ringinit cannot create as a file: a folder, a file in a folder that does
// not exist or cannot hold files; a device or a pipe takes the snapshot where no file keeps it.
void snapshot_place(const inputs::RunName& snap, const std::filesystem::path& folder,
                    std::vector<inputs::Warning>& out) {
  if (snap.name.empty()) return;
  const std::filesystem::path base = folder.empty() ? std::filesystem::path(".") : folder;
  const std::filesystem::path path = (base / snap.name).lexically_normal();
  const std::string what = named(snap, "the snapshot file");
  struct stat st {};
  // A name of a standard stream is ringinit's own stream when it runs, whatever it is here.
  const bool stream = cli::names_a_standard_stream(path.string());
  if (!stream && (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))) snapshot_risks(snap, path, base, out);
  if (stream || ::stat(path.c_str(), &st) == 0) {
    if (!stream && S_ISDIR(st.st_mode)) {
      out.push_back(
          inputs::field_error(formats::record::kSnapFile, what + " is a folder: ringinit cannot write the snapshot "
                                                                 "there and ends with a run-time error. Name a file"));
    } else if (stream || !S_ISREG(st.st_mode)) {
      out.push_back(inputs::field_warning(formats::record::kSnapFile,
                                          what + " is a device or a pipe, not a file: no file keeps "
                                                 "the snapshot, and a device that refuses it ends the "
                                                 "run with a run-time error. Name a file to keep it"));
    }
    return;
  }
  const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  if (!std::filesystem::is_directory(parent, ec)) {
    out.push_back(inputs::field_error(formats::record::kSnapFile,
                                      what + ": the folder " + inputs::in_quotes(parent.string()) +
                                          " does not exist, and ringinit creates no folder. Create it, "
                                          "or name a file in a folder that exists"));
  } else if (holds_no_new_files(parent)) {
    out.push_back(
        inputs::field_error(formats::record::kSnapFile, what + ": the folder " + inputs::in_quotes(parent.string()) +
                                                            " shows the system's state and cannot hold a new file. "
                                                            "Name a file in another folder"));
  }
}

// An input file that a read would wait on: the run itself may wait for ever (a name of its own
// output, a pipe nobody writes), and the check never reads it.
void waiting_inputs(const inputs::RunNames& names, const model::Parameters& par, const std::filesystem::path& folder,
                    std::vector<inputs::Warning>& out) {
  const auto look = [&](const std::string& name, int record, const std::string& what) {
    const std::filesystem::path path = (folder.empty() ? std::filesystem::path(".") : folder) / name;
    if (const std::optional<std::string> why = cli::input_that_waits(path.string())) {
      out.push_back(inputs::field_error(record, what + ": " + *why +
                                                    ". ringinit would read it as it is, and the check does "
                                                    "not read it. Name a file"));
    }
  };
  if (names.radii.used && !names.radii.name.empty())
    look(names.radii.name, formats::record::kRadFile, named(names.radii, "the radii file"));
  if (par.iPhsFile == 1) {
    look(std::string(formats::kPhaseInputFile), formats::record::kIPhsFile,
         "the phase input file " + std::string(formats::kPhaseInputFile));
  }
}

bool control_character(const std::string& name) {
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // the cast lets names in UTF-8 through. A tab is let through as well.
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t') || b == 0x7F) return true;
  }
  return false;
}

void control_characters(const inputs::RunNames& names, std::vector<inputs::Warning>& out) {
  const auto look = [&](const inputs::RunName& n, int record, const char* what) {
    if (!n.used || !control_character(n.name)) return;
    out.push_back(inputs::field_warning(record, named(n, what) +
                                                    " holds a control character: ringinit opens a file of that "
                                                    "very name, which a listing shows garbled. Use visible "
                                                    "characters only"));
  };
  look(names.radii, formats::record::kRadFile, "the radii file");
  look(names.snapshot, formats::record::kSnapFile, "the snapshot file");
}

// Computed radii R(I) = I * dR * R(1) grow outward only for dR above 1/2: circles that coincide
// or lie inside an earlier one make no model of rings.
void radii_order(const model::Parameters& par, std::vector<inputs::Warning>& out) {
  if (par.iRad == 1 || par.nC < 2) return;
  const std::vector<double> R = computed_radii(par);
  if (R.empty() || !(R[0] > 0.0) || !std::isfinite(R[0])) return;  // the outcome tells of a first radius that fails
  for (std::size_t i = 1; i < R.size(); ++i) {
    if (R[i] > R[i - 1]) continue;
    const std::string J = std::to_string(i + 1), I = std::to_string(i);
    const std::string where = R[i] == R[i - 1]
                                  ? "circles " + I + " and " + J + " coincide (R = " + inputs::shortest(R[i]) + " R0)"
                                  : "circle " + J + " (R = " + inputs::shortest(R[i]) + " R0) lies inside circle " + I +
                                        " (R = " + inputs::shortest(R[i - 1]) + " R0)";
    out.push_back(inputs::field_warning(
        formats::record::kDR, "with dR = " + inputs::shortest(par.dR) + " the computed radii do not grow: " + where +
                                  ". Give dR above 0.5 (dR = 1 puts circle I at I times "
                                  "R(1)), or radii from a file (`ringmodel radii`)"));
    return;
  }
}

}  // namespace

std::vector<inputs::Warning> value_warnings(const model::Parameters& par, const std::filesystem::path& folder,
                                            const inputs::RunNames* given) {
  const inputs::RunNames names = given != nullptr ? *given : inputs::run_names(par, {});
  std::vector<inputs::Warning> out;
  nucleons(par, out);
  physical_scale(par, out);
  radii_order(par, out);
  tilt(par, out);
  control_characters(names, out);
  name_conflicts(names, par, folder, out);
  waiting_inputs(names, par, folder, out);
  snapshot_place(names.snapshot, folder, out);
  return out;
}

std::vector<double> computed_radii(const model::Parameters& par) {
  // The counts size the tables, so they are bounded before anything is allocated. An empty result
  // means that no radii could be computed, and radii_order then stays silent.
  if (par.nC < 1 || par.nC > 1000 || par.nQ < 1 || par.nQ > 1000) return {};
  model::ModelState s;
  s.par = par;
  try {
    // The tables need their size before the model's own routines fill them, and the constants are
    // set before the radii are computed. Using those routines keeps this check in step with the
    // model. Running out of memory here gives an empty result instead of ending the program.
    model::size_circle_tables(s);
  } catch (const std::bad_alloc&) {
    return {};
  }
  model::constants(s);
  model::computed_radii(s);
  std::vector<double> R;
  // The model counts circles from 1, so R(1) lands in element 0 of the result.
  for (std::int64_t I = 1; I <= par.nC; ++I) R.push_back(s.R(I));
  return R;
}

}  // namespace ringmodel
