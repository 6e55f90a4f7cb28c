#pragma once
// One snapshot checked as ringinspect's command line asks: read (with a progress line), checked,
// forecast, drawn and exported, its report written as a table, JSON or CSV.
#include <ostream>
#include <string>

#include "ringinspect/command_line.hpp"

namespace ringinspect {

// Where one snapshot's results go: the table (standard output, or standard error when a file
// goes to standard output), the JSON document and the CSV table (standard output).
struct Streams {
  std::ostream& table;
  std::ostream& json;
  std::ostream& csv;
};

// The snapshot `snapFile` ("-": standard input) as `args` asks; its exit status.
int inspect_snapshot(const Arguments& args, const std::string& snapFile, const Streams& out);

}  // namespace ringinspect
