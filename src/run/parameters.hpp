#pragma once
// The parameter file: 21 fixed-column records, one value each, and the *01 report when one of
// them cannot be read. The records are one table that ringinit reads by and that ringmodel
// writes and checks by, so both always agree on where each value stands.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.hpp"

namespace recio {
class Io;
}

namespace run {

enum class ValueKind { Integer, Real, Name };

// One record of the parameter file: where its value stands and which variable it sets.
struct ParameterRecord {
  int number = 0;                // 1 .. 21, its place in the file
  std::string_view variable;     // the variable it sets; "-" for records 4 and 11
  std::string_view format;       // the format it is read with
  int first_column = 0;          // the columns of its field, counted from 1
  int last_column = 0;
  std::string_view unit;         // unit of the value; empty for counts, options and names
  ValueKind kind = ValueKind::Integer;
  // The variable, by its kind (records 4 and 11 set the scratch real that nothing uses).
  std::int32_t model::Parameters::*integer = nullptr;
  double model::Parameters::*real = nullptr;
  model::Name12 model::Parameters::*name = nullptr;

  int width() const { return last_column - first_column + 1; }
  bool discarded() const { return variable == "-"; }
};

inline constexpr int kParameterRecords = 21;

// The 21 records in file order: record N is element N - 1.
const std::array<ParameterRecord, kParameterRecords>& parameter_records();

// What the read of one record found.
struct RecordReading {
  int number = 0;        // the record, 1 .. 21
  int status = 0;        // 0, -1 for an end of file, else the error number of the failed read
  bool present = false;  // the file had a line for this record
  std::string line;      // that line, without its line end
  std::string field;     // the characters of the line in the field's columns (fewer when the
                         // line ends inside the field)
};

// How the reading of the parameter file ended.
struct ParameterReading {
  int status = 0;  // 0 when all 21 records were read, else the status of the first failed read
  int record = 0;  // the first record whose read failed, 1 .. 21; 0 when none failed
  std::vector<RecordReading> records;  // the records read, in file order
  bool ok() const { return status == 0; }
};

// Gives the next line of the file (0), or the error number of why there is none.
using RecordSource = std::function<int(std::string&)>;

// Reads the records in order, each as one formatted read of its field, into `par`; a value is
// stored only when its read succeeded, otherwise the variable keeps its value. Reading stops
// at the first failure unless `past_failure` is set: then every record is read and listed, so
// that one look shows every record, while `status` and `record` still name the first failure.
// Writes nothing anywhere.
ParameterReading read_parameter_records(const RecordSource& next, model::Parameters& par,
                                        bool past_failure = false);

// Opens the parameter file `name` on unit 1 (it must exist: a missing file throws
// recio::RunError) and reads its records into `par`, stopping at the first read that fails
// unless `past_failure` is set. Unit 1 is closed only when all 21 records were read.
ParameterReading read_parameter_file(recio::Io& io, model::Parameters& par,
                                     std::string_view name, bool past_failure = false);

// The same for the run's own parameter file in the current folder.
ParameterReading read_parameter_file(recio::Io& io, model::Parameters& par);

// The *01 report: the message and the values read so far, on the console and then as the only
// content of the report file (unit 3). Throws recio::RunError.
void report_parameter_failure(recio::Io& io, const model::Parameters& par);

// The whole stage: reads the parameter file and makes the *01 report when a read fails.
// Returns false when the run ends there.
bool parameters(recio::Io& io, model::Parameters& par);

}  // namespace run
