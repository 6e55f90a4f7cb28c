#pragma once
// The records of a fuzz input as a file unit would cut them: a line feed ends a record, a
// carriage return right before it belongs to the line end, and a last line without a line end
// is a record too.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::vector<std::string> records_of(std::string_view text) {
  std::vector<std::string> records;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    records.emplace_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return records;
}

}  // namespace fuzz
