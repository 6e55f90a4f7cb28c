// `ringmodel new`: a complete parameter file from a few options. Every value is written so that
// ringinit reads back exactly the value given; one that its field cannot hold is refused with
// what would be read instead. The file is read back with ringinit's reader before it is kept.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "recio/status.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/option_values.hpp"
#include "ringmodel/parameter_lines.hpp"
#include "ringmodel/value_warnings.hpp"
#include "run/parameters.hpp"

namespace ringmodel {

namespace {

// The values of the bundled default example: 2 circles of 3 charges around a carbon-like
// nucleus, SI constants to the six digits a field holds.
struct NewOptions {
  std::string circles = "2", charges = "3", nucleons, radius_step = "1.0", radii, phases = "alternate";
  std::string time_unit = "1.0e-16", time_ratio = "1.51983", tilt = "0.1", snapshot, header = "0.05", trailer = "100";
  std::string proton_mass = "1.67262e-27", electron_mass = "9.10938e-31", neutron_mass = "1.67493e-27";
  std::string charge = "1.60218e-19", coupling = "1.11265e-19";
  bool snapshot_given = false;
  std::string output = "KoVaLmp2.dat";
  bool force = false;
};

// The option that sets each record, for messages about its field.
const std::map<int, std::string> kOptionOf = {
    {1, "--circles"},      {2, "--charges"},     {3, "--nucleons"},     {5, "--proton-mass"},
    {6, "--electron-mass"}, {7, "--neutron-mass"}, {8, "--charge"},       {9, "--coupling"},
    {10, "--time-unit"},   {12, "--radius-step"}, {14, "--radii"},       {17, "--time-ratio"},
    {18, "--tilt"},        {19, "--header"},      {20, "--snapshot"},    {21, "--trailer"}};

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

model::Parameters parameters_of(const NewOptions& o) {
  model::Parameters p;
  p.nC = integer_value("--circles", o.circles, 1, kMaxCount);
  p.nQ = integer_value("--charges", o.charges, 1, kMaxCount);
  const std::int64_t particles = static_cast<std::int64_t>(p.nC) * p.nQ + 1;
  if (particles > kMaxCount) {
    throw CLI::ValidationError("--circles " + o.circles + " --charges " + o.charges,
                               std::to_string(particles) + " particles are more than a 32-bit count can number");
  }
  const std::int64_t nZ = static_cast<std::int64_t>(p.nC) * p.nQ;
  p.nA = o.nucleons.empty() ? static_cast<std::int32_t>(std::min<std::int64_t>(2 * nZ, kMaxCount))
                            : integer_value("--nucleons", o.nucleons, 0, kMaxCount);
  p.mP = real_value("--proton-mass", o.proton_mass);
  p.mE = real_value("--electron-mass", o.electron_mass);
  p.mN = real_value("--neutron-mass", o.neutron_mass);
  p.qE = real_value("--charge", o.charge);
  p.kD = real_value("--coupling", o.coupling);
  p.tU = real_value("--time-unit", o.time_unit);
  p.dR = real_value("--radius-step", o.radius_step);
  p.iRad = o.radii.empty() ? 0 : 1;
  p.radFile = name_value(14, o.radii.empty() ? "ring.radii" : o.radii);
  p.iPhs = o.phases == "zero" ? 1 : 0;
  p.iPhsFile = o.phases == "file" ? 1 : 0;
  p.tR = real_value("--time-ratio", o.time_ratio);
  p.tilt = real_value("--tilt", o.tilt);
  p.hdrValue = real_value("--header", o.header);
  std::string snapshot = o.snapshot;
  if (!o.snapshot_given) {
    snapshot = "ring" + std::to_string(p.nC) + "x" + std::to_string(p.nQ) + ".snap";
    if (snapshot.size() > 12) snapshot = "ring.snap";
  }
  p.snapFile = name_value(20, snapshot);
  p.trlValue = integer_value("--trailer", o.trailer, std::numeric_limits<std::int32_t>::min(), kMaxCount);
  return p;
}

// Reads the lines back as ringinit will and names the first record that would not give the
// value meant; an empty text when every record does.
std::string read_back_difference(const std::vector<std::string>& lines, const model::Parameters& meant) {
  std::size_t next = 0;
  const run::RecordSource source = [&](std::string& line) {
    if (next >= lines.size()) return recio::err::kEndOfFile;
    line = lines[next++];
    return 0;
  };
  model::Parameters read;
  const run::ParameterReading reading = run::read_parameter_records(source, read);
  if (!reading.ok()) return "record " + std::to_string(reading.record) + " cannot be read back";
  for (const run::ParameterRecord& rec : run::parameter_records()) {
    const bool same = rec.integer ? read.*rec.integer == meant.*rec.integer
                      : rec.real  ? read.*rec.real == meant.*rec.real
                                  : read.*rec.name == meant.*rec.name;
    if (!same) return "record " + std::to_string(rec.number) + " reads back another value";
  }
  return {};
}

// Writes the whole file, never over an existing one unless `replace`. Returns an error text.
std::string write_file(const std::string& path, const std::string& text, bool replace) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL), 0666);
  if (fd < 0) {
    if (errno == EEXIST) return path + " exists; give --force to replace it";
    return "cannot write " + path + ": " + std::strerror(errno);
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = std::strerror(errno);
      ::close(fd);
      return "cannot write " + path + ": " + why;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

std::string summary(const model::Parameters& p) {
  std::string s = std::to_string(p.nC) + " circles of " + std::to_string(p.nQ) + " charges, nA = " + std::to_string(p.nA);
  s += p.iRad == 1 ? ", radii from " + file_name(p.radFile) : ", computed radii";
  s += p.iPhsFile == 1 ? ", start phases from KoVaCfi0.dat" : p.iPhs == 1 ? ", start phases zero" : ", alternating start phases";
  const std::string snap = file_name(p.snapFile);
  s += snap.empty() ? ", snapshot name from ringinit's command line" : ", snapshot " + snap;
  return s;
}

int make_file(const NewOptions& o) {
  model::Parameters par;
  std::vector<std::string> lines;
  try {
    par = parameters_of(o);
    lines = parameter_lines(par);
  } catch (const FieldProblem& e) {
    const auto option = kOptionOf.find(e.record);
    std::cerr << "ringmodel new: " << (option != kOptionOf.end() ? option->second : std::string("record"));
    std::cerr << ": " << e.what() << "\n";
    return kErrors;
  }
  if (const std::string difference = read_back_difference(lines, par); !difference.empty()) {
    std::cerr << "ringmodel new: internal error: " << difference << "; nothing written\n";
    return kErrors;
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  if (const std::string error = write_file(o.output, text, o.force); !error.empty()) {
    std::cerr << "ringmodel new: " << error << "\n";
    return kErrors;
  }
  std::cout << "ringmodel new: wrote " << o.output << ": " << summary(par) << "\n";
  const std::vector<Warning> warnings = value_warnings(par);
  for (const Warning& w : warnings) std::cout << "warning: " << describe(w) << "\n";
  return warnings.empty() ? kClean : kWarnings;
}

}  // namespace

void add_new_command(CLI::App& app) {
  auto o = std::make_shared<NewOptions>();
  CLI::App* cmd = app.add_subcommand("new", "write a complete parameter file, every value at its columns behind a label");
  cmd->add_option("--circles", o->circles, "number of circles nC")->type_name("N")->capture_default_str();
  cmd->add_option("--charges", o->charges, "charges on each circle nQ")->type_name("Q")->capture_default_str();
  cmd->add_option("--nucleons", o->nucleons, "nucleon number nA of the central body (default 2 x nC x nQ)")->type_name("A");
  cmd->add_option("--radius-step", o->radius_step, "spacing factor dR of computed radii")->type_name("D")->capture_default_str();
  cmd->add_option("--radii", o->radii, "read the radii from FILE (at most 12 characters) instead of computing them")
      ->type_name("FILE");
  cmd->add_option("--phases", o->phases, "start phases: alternate, zero, or file (read KoVaCfi0.dat)")
      ->check(CLI::IsMember({"alternate", "zero", "file"}))
      ->capture_default_str();
  cmd->add_option("--time-unit", o->time_unit, "time unit tU in seconds")->type_name("T")->capture_default_str();
  cmd->add_option("--time-ratio", o->time_ratio, "reference period tR in units of tU")->type_name("R")->capture_default_str();
  cmd->add_option("--tilt", o->tilt, "tilt of the circle plane in radians")->type_name("X")->capture_default_str();
  cmd->add_option("--snapshot", o->snapshot,
                  "snapshot file name, at most 12 characters; \"\" leaves the record blank for ringinit's "
                  "command-line argument (default ring<nC>x<nQ>.snap, or ring.snap when that is longer)")
      ->type_name("NAME")
      ->each([o](const std::string&) { o->snapshot_given = true; });
  cmd->add_option("--header", o->header, "value for the snapshot header")->type_name("V")->capture_default_str();
  cmd->add_option("--trailer", o->trailer, "value for the snapshot trailer")->type_name("K")->capture_default_str();
  cmd->add_option("--proton-mass", o->proton_mass, "proton mass mP in kg")->type_name("KG")->capture_default_str();
  cmd->add_option("--electron-mass", o->electron_mass, "mass mE of every circle charge in kg")->type_name("KG")->capture_default_str();
  cmd->add_option("--neutron-mass", o->neutron_mass, "neutron mass mN in kg")->type_name("KG")->capture_default_str();
  cmd->add_option("--charge", o->charge, "elementary charge qE in C")->type_name("C")->capture_default_str();
  cmd->add_option("--coupling", o->coupling, "Coulomb divisor kD = 4*pi*epsilon0*1e-9 in F/m")->type_name("KD")->capture_default_str();
  cmd->add_option("-o,--output", o->output, "the file to write")->type_name("FILE")->capture_default_str();
  cmd->add_flag("--force", o->force, "replace the file if it exists");
  cmd->footer(
      "Without options the file is the bundled default example. A value its field cannot hold\n"
      "unchanged (more significant digits than the field has room for, a name longer than 12\n"
      "characters) is refused with what ringinit would read instead.\n"
      "Exit status: 0 written; 1 written, with warnings about its values; 2 not written (a bad\n"
      "option or value, the file exists, it cannot be written).");
  cmd->callback([o] { end_command(make_file(*o)); });
}

}  // namespace ringmodel
