#pragma once
// The 21 lines of a parameter file for given values: each value at the columns its record is
// read from, behind a label that says what it is and its unit.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/parameters.hpp"
#include "model/state.hpp"

namespace inputs {

// A value that its field cannot hold unchanged; the message says what would be read instead
// and how to get round it.
struct FieldProblem : std::runtime_error {
  FieldProblem(int record_, const std::string& message) : std::runtime_error(message), record(record_) {}
  int record;
};

// The digits after the implied decimal point of a real record's field.
int implied_digits(const formats::ParameterRecord& rec);

// A name for record 14 or 20 as ringinit reads it, blanks after it. Throws FieldProblem for a
// name longer than the field.
model::Name12 name_value(int record, std::string_view text);

// The lines, without line ends. Throws FieldProblem for the first value that does not fit.
std::vector<std::string> parameter_lines(const model::Parameters& par);

}  // namespace inputs
