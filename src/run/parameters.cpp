// The parameter file. Every record is one formatted read with an error branch: a record that
// is missing or holds a field that is not a value of its kind stops the reading, and the
// report then shows the values as far as they were read, which tells the user where to look.
#include "run/parameters.hpp"

#include <string_view>

#include "model/files.hpp"
#include "recio/format_reader.hpp"
#include "recio/list_writer.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace run {

namespace {

using model::Parameters;

// The five record formats: the value stands at column 60 behind a label, or at column 3 for
// the two records that are read and discarded.
constexpr std::string_view kInteger12 = "(59X,I12)";
// Each format has to agree with the columns its builder below states: 59X skips 59 columns, so I5
// covers 60 to 64 and D11.5 covers 60 to 70, while 2X puts D10.4 on 3 to 12.
constexpr std::string_view kInteger5 = "(59X,I5)";
constexpr std::string_view kReal11 = "(59X,D11.5)";
constexpr std::string_view kReal10 = "(2X,D10.4)";
constexpr std::string_view kName12 = "(59X,A12)";

// Each builder sets only the member pointer that belongs to its kind. read_record picks the
// pointer by kind without a null test, so the two must be changed together.
constexpr ParameterRecord integer12(int n, std::string_view var, std::int32_t Parameters::*v) {
  return {n, var, kInteger12, 60, 71, "", ValueKind::Integer, v, nullptr, nullptr};
}
constexpr ParameterRecord option5(int n, std::string_view var, std::int32_t Parameters::*v) {
  return {n, var, kInteger5, 60, 64, "", ValueKind::Integer, v, nullptr, nullptr};
}
constexpr ParameterRecord real11(int n, std::string_view var, std::string_view unit, double Parameters::*v) {
  return {n, var, kReal11, 60, 70, unit, ValueKind::Real, nullptr, v, nullptr};
}
// The value goes to scratch, but it is still read as a real: a malformed field here fails the
// reading like one in any other record.
constexpr ParameterRecord discarded(int n) {
  return {n, "-", kReal10, 3, 12, "", ValueKind::Real, nullptr, &Parameters::scratch, nullptr};
}
constexpr ParameterRecord name12(int n, std::string_view var, model::Name12 Parameters::*v) {
  return {n, var, kName12, 60, 71, "", ValueKind::Name, nullptr, nullptr, v};
}

// Lines are taken in sequence and never looked up by number, so the order of the rows is the order
// of the file. A row left out would still compile and leave a default record with null pointers at
// the end.
constexpr std::array<ParameterRecord, kParameterRecords> kRecords = {
    integer12(1, "nC", &Parameters::nC),
    integer12(2, "nQ", &Parameters::nQ),
    integer12(3, "nA", &Parameters::nA),
    discarded(4),
    real11(5, "mP", "kg", &Parameters::mP),
    real11(6, "mE", "kg", &Parameters::mE),
    real11(7, "mN", "kg", &Parameters::mN),
    real11(8, "qE", "C", &Parameters::qE),
    real11(9, "kD", "F/m", &Parameters::kD),
    real11(10, "tU", "s", &Parameters::tU),
    discarded(11),
    real11(12, "dR", "", &Parameters::dR),
    integer12(13, "iRad", &Parameters::iRad),
    name12(14, "radFile", &Parameters::radFile),
    option5(15, "iPhs", &Parameters::iPhs),
    option5(16, "iPhsFile", &Parameters::iPhsFile),
    real11(17, "tR", "tU", &Parameters::tR),
    real11(18, "tilt", "rad", &Parameters::tilt),
    real11(19, "hdrValue", "", &Parameters::hdrValue),
    name12(20, "snapFile", &Parameters::snapFile),
    integer12(21, "trlValue", &Parameters::trlValue),
};

// One record as one formatted read statement: the value is stored only when the whole
// statement succeeded.
RecordReading read_record(const ParameterRecord& rec, const RecordSource& next, Parameters& par) {
  RecordReading reading;
  reading.number = rec.number;
  // The line is copied as it passes through, so it can be shown even when its field then fails to
  // convert. When no line comes, present stays false, which tells a missing record from a bad one.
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
      // The read works on a local copy, so a failure cannot leave a partly changed value in par.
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
  // Columns count from 1 and string positions from 0, so column 60 is position 59. A line of 63
  // characters gives 4 characters of a field at 60 to 71; one of 59 or fewer leaves the field
  // empty.
  const std::size_t first = static_cast<std::size_t>(rec.first_column - 1);
  if (reading.line.size() > first) reading.field = reading.line.substr(first, static_cast<std::size_t>(rec.width()));
  return reading;
}

// Variables whose records were not reached, or failed, appear with the value they had before the
// reading.
void write_failure_message(recio::Io& io, int unit, const Parameters& p) {
  recio::ListWriter(io, unit)
      .text("*01Ko Error reading file KoVaLmp2.dat *** ")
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

}  // namespace

const std::array<ParameterRecord, kParameterRecords>& parameter_records() { return kRecords; }

ParameterReading read_parameter_records(const RecordSource& next, Parameters& par, bool past_failure) {
  ParameterReading result;
  for (const ParameterRecord& rec : kRecords) {
    if (!result.ok() && !past_failure) break;
    result.records.push_back(read_record(rec, next, par));
    const int status = result.records.back().status;
    // Only the first failure is kept: with past_failure set and records 5 and 9 both bad, record
    // stays 5.
    if (status != recio::kOk && result.ok()) {
      result.status = status;
      result.record = rec.number;
    }
  }
  return result;
}

// The open stands outside the try below, so its error reaches the caller as an exception, while a
// failed read of a record comes back as a status.
ParameterReading read_parameter_file(recio::Io& io, Parameters& par, std::string_view name, bool past_failure) {
  io.open(model::kParameterUnit, name, "OLD");
  const RecordSource next = [&io](std::string& line) {
    try {
      return io.for_read(model::kParameterUnit).read_record(line);
    } catch (const recio::RunError& e) {
      // Reduced to its number, the error fits the status that RecordSource returns, and the record
      // loop can note which record it struck.
      return e.number;
    }
  };
  ParameterReading result = read_parameter_records(next, par, past_failure);
  // After a failure the file stays open: the run ends soon after, and its end closes it.
  if (result.ok()) io.close(model::kParameterUnit);
  return result;
}

ParameterReading read_parameter_file(recio::Io& io, Parameters& par) {
  return read_parameter_file(io, par, model::kParameterFile);
}

// The console comes first, so the message has already been written there if opening the report
// file throws.
void report_parameter_failure(recio::Io& io, const Parameters& par) {
  write_failure_message(io, recio::kConsoleOutput, par);
  io.open(model::kReportUnit, model::kReportFile);
  write_failure_message(io, model::kReportUnit, par);
  io.close(model::kReportUnit);
}

// False covers only a record that could not be read; a file that cannot be opened leaves by
// exception, with no report made here.
bool parameters(recio::Io& io, Parameters& par) {
  const ParameterReading reading = read_parameter_file(io, par);
  if (!reading.ok()) report_parameter_failure(io, par);
  return reading.ok();
}

}  // namespace run
