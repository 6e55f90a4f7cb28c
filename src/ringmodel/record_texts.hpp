#pragma once
// What each parameter record means to a user: the label `new` writes before its field, and,
// for the physical constants and the time unit, the value of the bundled examples against
// which `check` catches a unit or exponent slip.
#include <string_view>

namespace ringmodel {

struct RecordText {
  std::string_view label;      // at most 58 characters, so that column 59 stays blank
  double reference = 0.0;      // physical value in SI units; 0 when the record has none
  std::string_view reference_name;  // what the reference value is
};

// The text of record `number`, 1 .. 21.
const RecordText& record_text(int number);

}  // namespace ringmodel
