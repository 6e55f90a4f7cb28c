/*
 * Collects one real number per circle from a file of free-form records. The result holds either
 * every value asked for, or the values ahead of the first failing record together with that
 * failure.
 */
#include "inputs/circle_files.hpp"

#include "inputs/field_text.hpp"
#include "recio/list_reader.hpp"
#include "recio/units.hpp"

namespace inputs {

namespace {
constexpr int kUnit = 2;
}

CircleFile read_circle_file(const std::filesystem::path& folder, const std::string& name, std::int32_t circles) {
  CircleFile file;
  file.name = name;
  const std::filesystem::path path = folder.empty() ? std::filesystem::path(name) : folder / name;
  std::error_code ec;
  file.exists = std::filesystem::exists(path, ec);
  // With a count of zero or less, a missing file is no failure, since nothing would be read.
  if (!file.exists) {
    // ringinit would create it empty, and its first read would find the end of the file.
    if (circles > 0) file.failure = recio::RunError(recio::err::kEndOfFile, recio::Statement::Read, visible(name));
    return file;
  }
  recio::Io io;
  try {
    io.open(kUnit, path.string());
    for (std::int32_t I = 1; I <= circles; ++I) {
      std::int32_t circle = 0;
      double value = 0.0;
      // Each pass builds a new reader for one record; the leading integer is parsed but not
      // compared with I.
      recio::ListReader(io, kUnit).integer(circle).real(value).finish();
      file.values.push_back(value);
    }
  } catch (const recio::RunError& e) {
    file.failure = recio::RunError(e.number, e.statement, visible(name), e.detail);
  }
  io.end_run();
  return file;
}

}  // namespace inputs
