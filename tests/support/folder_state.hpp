#pragma once
// What a run left in its folder, for comparing a disturbed run with an undisturbed one.
//
//   const test_support::FolderState normal = test_support::undisturbed_run(params, {{"radii.dat", "1 1.0\n"}});
//   EXPECT_EQ(test_support::folder_state(dir.path()), normal);
//   EXPECT_TRUE(test_support::whole_records(dir.read("ErKoLmVa.dat")));
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace test_support {

// Every entry of the folder by name: the content of a regular file, else a word for its kind
// (a FIFO is never read).
using FolderState = std::map<std::string, std::string>;

inline FolderState folder_state(const std::filesystem::path& folder) {
  FolderState state;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const auto status = entry.symlink_status();
    if (std::filesystem::is_symlink(status)) {
      state[name] = "<link to " + std::filesystem::read_symlink(entry.path()).string() + ">";
    } else if (std::filesystem::is_regular_file(status)) {
      state[name] = read_file(entry.path());
    } else if (std::filesystem::is_fifo(status)) {
      state[name] = "<fifo>";
    } else {
      state[name] = "<other>";
    }
  }
  return state;
}

// The folder after a run of `params` with the input files `inputs` (name and content), in a
// folder of its own, with nothing in its way; the run must end with exit status 0.
inline FolderState undisturbed_run(const ParamFile& params, const FolderState& inputs = {}) {
  RunFolder dir;
  params.write(dir.path());
  for (const auto& [name, content] : inputs) dir.write(name, content);
  const Outcome out = dir.run();
  if (out.status != 0) throw std::runtime_error("the undisturbed run failed: " + out.err);
  return folder_state(dir.path());
}

// The text is empty or ends with a record's line end.
inline bool whole_records(const std::string& text) {
  return text.empty() || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
}

// The text up to and with the last line end at or before `length` bytes.
inline std::string whole_records_within(const std::string& text, std::size_t length) {
  const std::size_t end = text.rfind("\r\n", length < 2 ? 0 : length - 2);
  return end == std::string::npos || length < 2 ? std::string() : text.substr(0, end + 2);
}

}  // namespace test_support
