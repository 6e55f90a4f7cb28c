#pragma once
// The parameter file: 21 fixed-column records, one value each, and the *01 report when one of
// them cannot be read.
#include "model/state.hpp"

namespace recio {
class Io;
}

namespace run {

// How the reading of the parameter file ended.
struct ParameterReading {
  int status = 0;  // 0 when all 21 records were read, else the status of the failed read
  int record = 0;  // the record whose read failed, 1 .. 21; 0 when none failed
  bool ok() const { return status == 0; }
};

// Opens the parameter file on unit 1 (it must exist: a missing file throws recio::RunError)
// and reads its records in order into `par`, stopping at the first read that fails; the
// variable of that record and those of the later ones keep their values. Unit 1 is closed
// only after the 21st record.
ParameterReading read_parameter_file(recio::Io& io, model::Parameters& par);

// The *01 report: the message and the values read so far, on the console and then as the only
// content of the report file (unit 3). Throws recio::RunError.
void report_parameter_failure(recio::Io& io, const model::Parameters& par);

// The whole stage: reads the parameter file and makes the *01 report when a read fails.
// Returns false when the run ends there.
bool parameters(recio::Io& io, model::Parameters& par);

}  // namespace run
