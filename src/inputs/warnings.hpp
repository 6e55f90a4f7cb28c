#pragma once
// A remark about a parameter file: which record and which columns it is about, and what is
// wrong there.
#include <string>
#include <vector>

namespace inputs {

struct Warning {
  int record = 0;        // 1 .. 21; 0 for an argument of ringinit's command line
  int first_column = 0;  // the columns the remark is about, from 1 (0 for an argument)
  int last_column = 0;
  std::string text;
  // A finding that a run must not go on with: an output of the run that names one of its
  // inputs, or a snapshot that ringinit cannot create. Otherwise a warning.
  bool error = false;
  // A warning of a file the run would write that the user may not mean to lose: a snapshot
  // outside the run's folder, or one that replaces a file that is not a snapshot. `ringmodel
  // run` refuses it unless given --force.
  bool risks_a_file = false;
};

// "record 5 (mP), columns 71-74: " followed by the text; "ringinit's command line: " for an
// argument.
std::string describe(const Warning& w);

// "columns 60-71", or "column 59" for a single one.
std::string columns_text(int first, int last);

// The warning for the field of `record` (all of its columns).
Warning field_warning(int record, std::string text);

// The same, as an error.
Warning field_error(int record, std::string text);

// The warning about an argument of ringinit's command line.
Warning argument_warning(std::string text);

// "error" or "warning".
const char* severity(const Warning& w);

// "1 circle", "3 circles".
std::string count_of(long long n, const std::string& singular, const std::string& plural);

}  // namespace inputs
