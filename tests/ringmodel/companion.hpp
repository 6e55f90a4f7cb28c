#pragma once
// Running ringmodel, ringinit and ringinspect in a test's folder, and the bundled examples.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace companion {

using test_support::Outcome;
using test_support::RunFolder;

using Args = std::vector<std::string>;

inline Outcome ringmodel(const RunFolder& dir, Args args) { return dir.run({.program = RINGMODEL_EXE, .args = std::move(args)}); }
inline Outcome ringinit(const RunFolder& dir, Args args = {}) { return dir.run({.program = RINGINIT_EXE, .args = std::move(args)}); }
inline Outcome ringinspect(const RunFolder& dir, Args args) { return dir.run({.program = RINGINSPECT_EXE, .args = std::move(args)}); }

using test_support::has;

inline std::filesystem::path example(const std::string& name) {
  return std::filesystem::path(RINGINIT_SOURCE_DIR) / "examples" / name;
}

// Copies every file of a bundled example into the folder.
inline void copy_example(const RunFolder& dir, const std::string& name) { dir.copy_files_of(example(name)); }

// The names in the folder, sorted, for telling that a command created or changed nothing.
inline std::string listing(const RunFolder& dir) {
  std::string out;
  for (const std::string& n : test_support::names_in(dir.path())) out += n + " " + dir.read(n) + "\n";
  return out;
}

// The last line of the output: the result in words.
inline std::string result_line(const Outcome& o) {
  std::string text = o.out;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

// A record with its label in columns 1-59 and `value` from column 60 on, as it stands.
inline std::string at60(const std::string& value, const std::string& label = "label") {
  std::string line = label;
  line.resize(59, ' ');
  return line + value;
}

}  // namespace companion
