#pragma once
// What `ringmodel run` takes from ringinspect: its JSON document read (json_output.hpp), the
// check's verdict as a status of the run and the forecast's verdict for the result line.
#include <string>
#include <vector>

#include "cli/child.hpp"
#include "ringmodel/exit_status.hpp"

namespace ringmodel {

struct Inspection {
  int check = kRunNoSnapshot;           // kClean, kRunUnbalanced or kRunNoSnapshot
  std::string verdict = {};             // ringinspect's words for it: "not consistent, not balanced"
  std::string forecast = {};            // "; forecast: ..." or empty
  std::string why = {};                 // why the snapshot could not be read or inspected
  std::vector<std::string> lines = {};  // what ringinspect found, a line each, to be shown
};

// From ringinspect's run with --json, its output kept. A forecast refused (a length or sampling
// it cannot take) changes ringinspect's exit status, not the check's verdict, which the document
// tells.
Inspection inspection_of(const cli::ChildEnd& inspected);

}  // namespace ringmodel
