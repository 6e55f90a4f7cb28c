#pragma once
// The names ringinit gives its two named files: from records 14 and 20, or, where a record is
// blank, from ringinit's command line, whose arguments the blank names take in the order the run
// opens the files (the radii file, read only when iRad is 1, before the snapshot).
#include <optional>
#include <string>
#include <vector>

#include "inputs/warnings.hpp"
#include "model/state.hpp"

namespace inputs {

struct RunName {
  bool used = false;         // the run opens this file
  bool from_command = false;  // the record is blank and an argument gives the name
  std::string name;          // as ringinit opens it; empty when used but not known
};

struct RunNames {
  RunName radii, snapshot;
  std::vector<std::string> unused;  // arguments no blank name takes
  // A name ringinit would ask for on the console (a blank record without an argument): the
  // record, 0 when none.
  int asked = 0;
};

// A name as ringinit opens it: without the blanks at both ends.
std::string file_name(const model::Name12& name);

RunNames run_names(const model::Parameters& par, const std::vector<std::string>& args);

// One line per name taken from the command line:
// "\"my-long.snap\" (the 1st argument) names the snapshot file: record 20 (snapFile) is blank".
std::vector<std::string> names_lines(const RunNames& names);

// A warning per argument that no blank name takes.
std::vector<Warning> unused_arguments(const RunNames& names);

// A word as a shell takes it back unchanged: as it stands when it holds only letters, digits and
// ._/+-, else in single quotes ('' for an empty word).
std::string shell_word(const std::string& word);

// The command that gives a run the names records 14 and 20 leave blank:
// "ringinit my-long-radii.txt my-long.snap" (a name the shell would split or expand in quotes).
// An empty name is left out.
std::string ringinit_command(const std::string& radii, const std::string& snapshot);

}  // namespace inputs
