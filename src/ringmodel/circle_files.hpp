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

namespace ringmodel {

struct CircleFile {
  std::string name;                 // as ringinit opens it
  bool exists = false;
  std::vector<double> values;       // the value of each record read, in order
  std::optional<recio::RunError> failure;  // the run-time error ringinit's reading ends with
};

// Reads the second value of each of the first `circles` records of `folder`/`name` with the
// free-form reader, stopping where ringinit's run would end.
CircleFile read_circle_file(const std::filesystem::path& folder, const std::string& name, std::int32_t circles);

}  // namespace ringmodel
