// The parameter file. Every record is one formatted read with an error branch: a record that
// is missing or holds a field that is not a value of its kind stops the reading, and the
// report then shows the values as far as they were read, which tells the user where to look.
#include "run/parameters.hpp"

#include <cstdint>
#include <string_view>

#include "model/files.hpp"
#include "recio/format_reader.hpp"
#include "recio/list_writer.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace run {

namespace {

// The five record formats: the value stands at column 60 behind a label, or at column 3 for
// the two records that are read and discarded.
constexpr std::string_view kInteger12 = "(59X,I12)";
constexpr std::string_view kInteger5 = "(59X,I5)";
constexpr std::string_view kReal11 = "(59X,D11.5)";
constexpr std::string_view kReal10 = "(2X,D10.4)";
constexpr std::string_view kName12 = "(59X,A12)";

// Reads the records one by one until one fails; after a failure the further reads do
// nothing. A value is stored only when its whole statement succeeded.
class RecordSequence {
 public:
  explicit RecordSequence(recio::Io& io) : io_(io) {}

  void integer(std::string_view format, std::int32_t& variable) {
    std::int32_t value = variable;
    read(format, [&](recio::FormatReader& r) { return r.integer(value); });
    if (result_.ok()) variable = value;
  }

  void real(std::string_view format, double& variable) {
    double value = variable;
    read(format, [&](recio::FormatReader& r) { return r.real(value); });
    if (result_.ok()) variable = value;
  }

  void name(std::string_view format, model::Name12& variable) {
    model::Name12 value = variable;
    read(format, [&](recio::FormatReader& r) { return r.text(value.data(), value.size()); });
    if (result_.ok()) variable = value;
  }

  const ParameterReading& result() const { return result_; }

 private:
  template <typename Transfer>
  void read(std::string_view format, Transfer transfer) {
    if (!result_.ok()) return;
    ++record_;
    recio::FormatReader reader(io_, model::kParameterUnit, format);
    int status = reader.status();
    if (status == recio::kOk) status = transfer(reader);
    if (status == recio::kOk) status = reader.finish();
    if (status != recio::kOk) result_ = ParameterReading{status, record_};
  }

  recio::Io& io_;
  int record_ = 0;
  ParameterReading result_;
};

void write_failure_message(recio::Io& io, int unit, const model::Parameters& p) {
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

ParameterReading read_parameter_file(recio::Io& io, model::Parameters& par) {
  io.open(model::kParameterUnit, model::kParameterFile, "OLD");
  RecordSequence records(io);
  records.integer(kInteger12, par.nC);       //  1
  records.integer(kInteger12, par.nQ);       //  2
  records.integer(kInteger12, par.nA);       //  3
  records.real(kReal10, par.scratch);        //  4
  records.real(kReal11, par.mP);             //  5
  records.real(kReal11, par.mE);             //  6
  records.real(kReal11, par.mN);             //  7
  records.real(kReal11, par.qE);             //  8
  records.real(kReal11, par.kD);             //  9
  records.real(kReal11, par.tU);             // 10
  records.real(kReal10, par.scratch);        // 11
  records.real(kReal11, par.dR);             // 12
  records.integer(kInteger12, par.iRad);     // 13
  records.name(kName12, par.radFile);        // 14
  records.integer(kInteger5, par.iPhs);      // 15
  records.integer(kInteger5, par.iPhsFile);  // 16
  records.real(kReal11, par.tR);             // 17
  records.real(kReal11, par.tilt);           // 18
  records.real(kReal11, par.hdrValue);       // 19
  records.name(kName12, par.snapFile);       // 20
  records.integer(kInteger12, par.trlValue); // 21
  // After a failure the file stays open: the run ends soon after, and its end closes it.
  if (records.result().ok()) io.close(model::kParameterUnit);
  return records.result();
}

void report_parameter_failure(recio::Io& io, const model::Parameters& par) {
  write_failure_message(io, recio::kConsoleOutput, par);
  io.open(model::kReportUnit, model::kReportFile);
  write_failure_message(io, model::kReportUnit, par);
  io.close(model::kReportUnit);
}

bool parameters(recio::Io& io, model::Parameters& par) {
  const ParameterReading reading = read_parameter_file(io, par);
  if (!reading.ok()) report_parameter_failure(io, par);
  return reading.ok();
}

}  // namespace run
