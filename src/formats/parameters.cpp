// The parameter file. Every record is one formatted read with an error branch: a record that
// is missing or holds a field that is not a value of its kind stops the reading, and the
// report then shows the values as far as they were read, which tells the user where to look.
#include "formats/parameters.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "formats/files.hpp"
#include "recio/format_reader.hpp"
#include "recio/list_writer.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace formats {

namespace {

using model::Parameters;

// The five record formats: the value stands at column 60 behind a label, or at column 3 for
// the two records that are read and discarded.
constexpr std::string_view kInteger12 = "(59X,I12)";
constexpr std::string_view kInteger5 = "(59X,I5)";
constexpr std::string_view kReal11 = "(59X,D11.5)";
constexpr std::string_view kReal10 = "(2X,D10.4)";
constexpr std::string_view kName12 = "(59X,A12)";

// Leaves all three member pointers null; each helper below sets the one that fits `kind`.
// read_record follows that pointer without a check, so kind and pointer must agree in every row.
constexpr ParameterRecord record(int n, std::string_view var, std::string_view format, int first, int last,
                                 std::string_view unit, ValueKind kind) {
  ParameterRecord r;
  r.number = n;
  r.variable = var;
  r.format = format;
  r.first_column = first;
  r.last_column = last;
  r.unit = unit;
  r.kind = kind;
  return r;
}
// The read goes by the format, the cut of the raw field by the columns, so the two must change
// together: 59X skips columns 1 to 59 and I12 takes 60 to 71, which is 71 - 60 + 1 = 12 wide.
constexpr ParameterRecord integer12(int n, std::string_view var, std::int32_t Parameters::*v) {
  ParameterRecord r = record(n, var, kInteger12, 60, 71, "", ValueKind::Integer);
  r.integer = v;
  return r;
}
constexpr ParameterRecord option5(int n, std::string_view var, std::int32_t Parameters::*v) {
  ParameterRecord r = record(n, var, kInteger5, 60, 64, "", ValueKind::Integer);
  r.integer = v;
  return r;
}
// Eleven columns, 60 to 70, one fewer than integers and names have; 1.67262e-27 fills them
// exactly.
constexpr ParameterRecord real11(int n, std::string_view var, std::string_view unit, double Parameters::*v) {
  ParameterRecord r = record(n, var, kReal11, 60, 70, unit, ValueKind::Real);
  r.real = v;
  return r;
}
// The name "-" is what ParameterRecord::discarded() tests. The row still needs a target, since
// read_record loads and stores through the pointer, and an unreadable number here counts as a
// failure like any other.
constexpr ParameterRecord discarded(int n) {
  ParameterRecord r = record(n, "-", kReal10, 3, 12, "", ValueKind::Real);
  r.real = &Parameters::scratch;
  return r;
}
constexpr ParameterRecord name12(int n, std::string_view var, model::Name12 Parameters::*v) {
  ParameterRecord r = record(n, var, kName12, 60, 71, "", ValueKind::Name);
  r.name = v;
  return r;
}

// The physical constants in SI units (kg, C, F/m times 1e-9) stand as the CODATA 2018 values to
// nine or more digits, and the time scale of an atom; the defaults are those values rounded to
// the six digits an 11-column field holds, as in the bundled examples.
constexpr std::array<ParameterRecord, kParameterRecords> kRecords = {
    integer12(1, "nC", &Parameters::nC).says("Number of circles nC").by("--circles", "N", "2"),
    integer12(2, "nQ", &Parameters::nQ).says("Number of charges on each circle nQ").by("--charges", "Q", "3"),
    integer12(3, "nA", &Parameters::nA)
        .says("Nucleon number of the central body nA (nZ = nC*nQ protons)")
        .by("--nucleons", "A"),
    discarded(4).says("(not used)"),
    real11(5, "mP", "kg", &Parameters::mP)
        .says("Proton mass mP, kg")
        .by("--proton-mass", "KG", "1.67262e-27")
        .physically(1.67262192e-27, "the proton mass"),
    real11(6, "mE", "kg", &Parameters::mE)
        .says("Electron mass mE, kg (mass of every circle charge)")
        .by("--electron-mass", "KG", "9.10938e-31")
        .physically(9.1093837e-31, "the electron mass"),
    real11(7, "mN", "kg", &Parameters::mN)
        .says("Neutron mass mN, kg")
        .by("--neutron-mass", "KG", "1.67493e-27")
        .physically(1.67492750e-27, "the neutron mass"),
    real11(8, "qE", "C", &Parameters::qE)
        .says("Elementary charge qE, C")
        .by("--charge", "C", "1.60218e-19")
        .physically(1.602176634e-19, "the elementary charge"),
    real11(9, "kD", "F/m", &Parameters::kD)
        .says("Coulomb divisor kD = 4*pi*epsilon0*1e-9, F/m")
        .by("--coupling", "KD", "1.11265e-19")
        .physically(1.11265005545e-19, "4*pi*epsilon0*1e-9"),
    real11(10, "tU", "s", &Parameters::tU)
        .says("Time unit tU, s")
        .by("--time-unit", "T", "1.0e-16")
        .physically(1.0e-16, "the time scale of an atom"),
    discarded(11).says("(not used)"),
    real11(12, "dR", "", &Parameters::dR)
        .says("Spacing factor dR of computed radii: R(I) = I*dR*R(1)")
        .by("--radius-step", "D", "1.0"),
    integer12(13, "iRad", &Parameters::iRad).says("Radii: 1 = read from the radii file, else compute").defaults("0"),
    name12(14, "radFile", &Parameters::radFile)
        .says("Name of the radii file (at most 12 characters)")
        .by("--radii", "FILE", "ring.radii"),
    option5(15, "iPhs", &Parameters::iPhs).says("Start phases: 1 = all zero, else alternating").by("--phases", "alternate|zero|file", "0"),
    option5(16, "iPhsFile", &Parameters::iPhsFile)
        .says("Start phases: 1 = read KoVaCfi0.dat, else write KoVaCfi1")
        .by("--phases", "alternate|zero|file", "0"),
    real11(17, "tR", "tU", &Parameters::tR).says("Reference period tR, in time units tU").by("--time-ratio", "R", "1.51983"),
    real11(18, "tilt", "rad", &Parameters::tilt).says("Tilt of the circle plane about axis 1, rad").by("--tilt", "X", "0.1"),
    real11(19, "hdrValue", "", &Parameters::hdrValue).says("Value for the snapshot header").by("--header", "V", "0.05"),
    name12(20, "snapFile", &Parameters::snapFile)
        .says("Name of the snapshot file (at most 12 characters)")
        .by("--snapshot", "NAME"),
    integer12(21, "trlValue", &Parameters::trlValue).says("Value for the snapshot trailer").by("--trailer", "K", "100"),
};

// One record as one formatted read statement: the value is stored only when the whole
// statement succeeded.
RecordReading read_record(const ParameterRecord& rec, const RecordSource& next, Parameters& par) {
  RecordReading reading;
  reading.number = rec.number;
  // Keeps a copy of the line before its field is converted, so a line with a bad value still shows
  // in `line` and `field`. When the source gives no line, `present` stays false and both strings
  // stay empty.
  recio::FieldReader fields(rec.format, [&](std::string& line) {
    const int status = next(line);
    if (status == recio::kOk) {
      reading.present = true;
      reading.line = line;
    }
    return status;
  });
  switch (rec.kind) {
    case ValueKind::Integer: {
      // The read works on a copy that starts at the variable's present value, so whatever a failed
      // read leaves in it never reaches `par`. The other two kinds do the same.
      std::int32_t value = par.*rec.integer;
      reading.status = fields.integer(value);
      if (reading.status == recio::kOk) par.*rec.integer = value;
      break;
    }
    case ValueKind::Real: {
      double value = par.*rec.real;
      reading.status = fields.real(value);
      if (reading.status == recio::kOk) par.*rec.real = value;
      break;
    }
    case ValueKind::Name: {
      model::Name12 value = par.*rec.name;
      reading.status = fields.text(value.data(), value.size());
      if (reading.status == recio::kOk) par.*rec.name = value;
      break;
    }
  }
  // Column 60 becomes index 59. The size test keeps substr from throwing on a line that ends
  // earlier; a line of 64 characters gives just columns 60 to 64 of a wider field.
  const std::size_t first = static_cast<std::size_t>(rec.first_column - 1);
  if (reading.line.size() > first) reading.field = reading.line.substr(first, static_cast<std::size_t>(rec.width()));
  return reading;
}

}  // namespace

const std::array<ParameterRecord, kParameterRecords>& parameter_records() { return kRecords; }

// A number outside 1 to 21 throws std::out_of_range: 0 wraps to the largest std::size_t and 22
// becomes index 21, and at() rejects both.
const ParameterRecord& parameter_record(int number) { return kRecords.at(static_cast<std::size_t>(number - 1)); }

std::string record_name(int number) {
  const ParameterRecord& rec = parameter_record(number);
  std::string name = "record " + std::to_string(number);
  if (!rec.discarded()) name += " (" + std::string(rec.variable) + ")";
  return name;
}

// Walks the table the reader uses, so a new row with a default needs no code here. A row without
// one leaves its variable as Parameters initialises it.
Parameters default_parameters() {
  Parameters par;
  for (const ParameterRecord& rec : kRecords) {
    const std::string_view text = rec.default_text;
    if (text.empty()) continue;
    const char* end = text.data() + text.size();
    // std::from_chars accepts no leading blank or plus sign, and its exponent letter is e, so the
    // default texts must keep to that form: "1.0D-16" would be taken as 1.0.
    switch (rec.kind) {
      case ValueKind::Integer: std::from_chars(text.data(), end, par.*rec.integer); break;
      case ValueKind::Real: std::from_chars(text.data(), end, par.*rec.real); break;
      case ValueKind::Name: {
        model::Name12& name = par.*rec.name;
        // Blanks go in first because copy adds neither padding nor a terminator: "ring.radii" sets
        // ten characters and the rest stay blank. A longer text is cut to the size of the name.
        name.fill(' ');
        text.copy(name.data(), std::min(text.size(), name.size()));
        break;
      }
    }
  }
  return par;
}

// Searches by number because the list may stop short of the table. The pointer leads into
// `records`, so it is good only while this reading exists and the vector is unchanged.
const RecordReading* ParameterReading::find(int number) const {
  for (const RecordReading& r : records) {
    if (r.number == number) return &r;
  }
  return nullptr;
}

ParameterReading read_parameter_records(const RecordSource& next, Parameters& par, bool past_failure) {
  ParameterReading result;
  for (const ParameterRecord& rec : kRecords) {
    // Tested before the read, so the failed record is itself listed: if record 5 fails, `records`
    // ends with five entries, or goes on to 21 with `past_failure`.
    if (!result.ok() && !past_failure) break;
    result.records.push_back(read_record(rec, next, par));
    const int status = result.records.back().status;
    // ok() holds only until the first failure is stored, so with records 5 and 9 both bad the
    // result names 5.
    if (status != recio::kOk && result.ok()) {
      result.status = status;
      result.record = rec.number;
    }
  }
  return result;
}

ParameterReading read_parameter_file(recio::Io& io, Parameters& par, std::string_view name, bool past_failure) {
  io.open(kParameterUnit, name, "OLD");
  const RecordSource next = [&io](std::string& line) {
    // An exception from the unit becomes the status of the record being read; let through, it
    // would lose the readings gathered so far. The open above stands outside this try, so its
    // failure does reach the caller.
    try {
      return io.for_read(kParameterUnit).read_record(line);
    } catch (const recio::RunError& e) {
      return e.number;
    }
  };
  ParameterReading result = read_parameter_records(next, par, past_failure);
  // After a failure the file stays open: the run ends soon after, and its end closes it.
  if (result.ok()) io.close(kParameterUnit);
  return result;
}

ParameterReading read_parameter_file(recio::Io& io, Parameters& par) {
  return read_parameter_file(io, par, kParameterFile);
}

// The items follow the order of the records, but radFile, hdrValue and the two discarded values
// are not among them, so an item's place in the message is not its record number. The snapshot
// name is written at its full fixed width.
void write_parameter_failure(recio::Io& io, int unit, const Parameters& p) {
  recio::ListWriter(io, unit)
      .text(kParameterFailureText)
      .integer(p.nC)
      .integer(p.nQ)
      .integer(p.nA)
      .real(p.mP)
      .real(p.mE)
      .real(p.mN)
      .real(p.qE)
      .real(p.kD)
      .real(p.tU)
      .real(p.dR)
      .integer(p.iRad)
      .integer(p.iPhs)
      .integer(p.iPhsFile)
      .real(p.tR)
      .real(p.tilt)
      .text(std::string_view(p.snapFile.data(), p.snapFile.size()))
      .integer(p.trlValue)
      .finish();
}

void report_parameter_failure(recio::Io& io, const Parameters& par) {
  // The console comes first, so that if the report file cannot be opened or written, the message
  // is already out when the exception leaves.
  write_parameter_failure(io, recio::kConsoleOutput, par);
  io.open(kReportUnit, kReportFile);
  write_parameter_failure(io, kReportUnit, par);
  io.close(kReportUnit);
}

}  // namespace formats
