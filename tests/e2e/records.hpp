#pragma once
// Records of the files and the console output a run leaves, for comparing with what a test
// expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace run_test {

// What ringinit says when it needs a file name that the parameter file leaves blank, and waits.
inline const std::string kPrompt = "File name missing or blank - please enter file name\r\nUNIT 5? ";

// The records of a file, each ended by CR LF. A missing line end fails the test.
inline std::vector<std::string> records(const std::string& file) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < file.size()) {
    const std::size_t end = file.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "record without its line end: " << file.substr(start);
      out.push_back(file.substr(start));
      break;
    }
    out.push_back(file.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// The text right-aligned in a field of `columns` columns.
inline std::string right(const std::string& text, std::size_t columns) {
  return std::string(columns - text.size(), ' ') + text;
}

// A file holding these records.
inline std::string file_of(const std::vector<std::string>& recs) {
  std::string out;
  for (const std::string& r : recs) out += r + "\r\n";
  return out;
}

// The console output of these records: each shown from its second column on (the first is
// the carriage control), one line per record.
inline std::string console_of(const std::vector<std::string>& recs) {
  std::string out;
  for (const std::string& r : recs) out += r.substr(1) + "\r\n";
  return out;
}

}  // namespace run_test
