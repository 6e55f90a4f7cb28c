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

namespace formats {

enum class ValueKind { Integer, Real, Name };

// The records by number, for code that needs one of them by itself.
namespace record {
inline constexpr int kNC = 1, kNQ = 2, kNA = 3, kMP = 5, kME = 6, kMN = 7, kQE = 8, kKD = 9, kTU = 10;
inline constexpr int kDR = 12, kIRad = 13, kRadFile = 14, kIPhs = 15, kIPhsFile = 16, kTR = 17, kTilt = 18;
inline constexpr int kHdrValue = 19, kSnapFile = 20, kTrlValue = 21;
}  // namespace record

// One record of the parameter file: where its value stands, which variable it sets, and what it
// means to a user (ringmodel writes the file by the label, the default and the option, and
// checks the physical constants against their physical values).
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

  std::string_view label;        // written before the field, at most 58 characters, so that
                                 // column 59 stays blank (after the field for records 4 and 11)
  std::string_view default_text;  // the value of a new file, as an option gives it; empty where
                                  // it follows from other values (nA, the snapshot's name)
  std::string_view option;       // the option of `ringmodel new` that sets it; empty for none
  std::string_view placeholder;  // the option's value in its help
  double physical = 0.0;         // the physical value in SI units, for the constants; else 0
  std::string_view physical_name;  // what that value is: "the proton mass"

  int width() const { return last_column - first_column + 1; }
  bool discarded() const { return variable == "-"; }

  // The table's rows are written as one expression each: real11(5, ...).says(...).by(...).
  constexpr ParameterRecord says(std::string_view text) const {
    ParameterRecord r = *this;
    r.label = text;
    return r;
  }
  constexpr ParameterRecord by(std::string_view opt, std::string_view value_name, std::string_view fallback = {}) const {
    ParameterRecord r = *this;
    r.option = opt;
    r.placeholder = value_name;
    r.default_text = fallback;
    return r;
  }
  constexpr ParameterRecord defaults(std::string_view text) const {
    ParameterRecord r = *this;
    r.default_text = text;
    return r;
  }
  constexpr ParameterRecord physically(double value, std::string_view what) const {
    ParameterRecord r = *this;
    r.physical = value;
    r.physical_name = what;
    return r;
  }
};

inline constexpr int kParameterRecords = 21;

// The 21 records in file order: record N is element N - 1.
const std::array<ParameterRecord, kParameterRecords>& parameter_records();

// Record `number`, 1 .. 21.
const ParameterRecord& parameter_record(int number);

// "record 14 (radFile)", or "record 4" for a discarded one: how messages name a record.
std::string record_name(int number);

// The values of a new parameter file: every record that has a default; nA and the snapshot's
// name, which follow from the counts, stay as the caller sets them.
model::Parameters default_parameters();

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
  // The reading of record `number`; none when the reading stopped before it.
  const RecordReading* find(int number) const;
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

// The start of the *01 message, the first item of its record.
inline constexpr std::string_view kParameterFailureText = "*01Ko Error reading file KoVaLmp2.dat *** ";

// The *01 message with the values read so far on `unit`, one record. Throws recio::RunError.
void write_parameter_failure(recio::Io& io, int unit, const model::Parameters& par);

// The *01 report: the message and the values read so far, on the console and then as the only
// content of the report file (unit 3). Throws recio::RunError.
void report_parameter_failure(recio::Io& io, const model::Parameters& par);

}  // namespace formats
