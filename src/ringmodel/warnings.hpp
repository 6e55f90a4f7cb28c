#pragma once
// A remark about a parameter file: which record and which columns it is about, and what is
// wrong there.
#include <string>
#include <vector>

namespace ringmodel {

struct Warning {
  int record = 0;        // 1 .. 21
  int first_column = 0;  // the columns the remark is about, from 1
  int last_column = 0;
  std::string text;
};

// "record 5 (mP), columns 71-74: " followed by the text.
std::string describe(const Warning& w);

// "columns 60-71", or "column 59" for a single one.
std::string columns_text(int first, int last);

// The warning for the field of `record` (all of its columns).
Warning field_warning(int record, std::string text);

}  // namespace ringmodel
