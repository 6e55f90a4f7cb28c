#pragma once
// Every file of a run's folder by name, with its bytes: what a run leaves, to compare with what
// the folder held before.
#include <filesystem>
#include <map>
#include <string>

#include "support/program_run.hpp"

namespace test_support {

using Files = std::map<std::string, std::string>;

inline Files files_in(const RunFolder& dir) {
  Files out;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    out[name] = dir.read(name);
  }
  return out;
}

}  // namespace test_support
