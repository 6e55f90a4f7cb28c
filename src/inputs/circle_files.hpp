#pragma once
// The two input files with one record per circle, the radii file and the phase input file,
// read as ringinit reads them but never created: a missing file is found missing, where
// ringinit's opening would leave an empty one behind.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recio/status.hpp"
#include "run/memory_run.hpp"

namespace inputs {

// The value of each record read, in order, or the run-time error ringinit's reading ends with
// (run::CircleValues, the name in it made visible as field_text.hpp shows names), and the file
// they came from.
struct CircleFile : run::CircleValues {
  std::string name;  // as ringinit opens it
  bool exists = false;
};

// Reads the second value of each of the first `circles` records of `folder`/`name` with the
// free-form reader, stopping where ringinit's run would end.
CircleFile read_circle_file(const std::filesystem::path& folder, const std::string& name, std::int32_t circles);

}  // namespace inputs
