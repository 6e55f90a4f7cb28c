#include "ringinspect/same_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/whole_file.hpp"
#include "snapshot/text_form.hpp"

namespace ringinspect {

namespace {

bool same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && same(sa, sb);
}

namespace {

namespace fs = std::filesystem;

// Where a file written whole under `name` lands (see cli/whole_file.hpp): its folder resolved
// through its links; the name itself followed when it is a link to a file, as the writing
// replaces the file it points at, and taken as it is otherwise (a new name, or a link to
// nothing, which the new file replaces).
std::optional<fs::path> destination(const std::string& name) {
  std::error_code e;
  const fs::path path = fs::absolute(fs::path(name), e);
  if (e) return std::nullopt;
  if (fs::is_symlink(fs::symlink_status(path, e)) && fs::exists(fs::status(path, e))) {
    fs::path target = fs::canonical(path, e);
    if (!e) return target;
  }
  const fs::path file = path.filename();
  if (file.empty() || file == "." || file == "..") {
    fs::path whole = fs::weakly_canonical(path, e);
    return e ? std::nullopt : std::optional<fs::path>(whole);
  }
  fs::path folder = fs::weakly_canonical(path.parent_path(), e);
  return e ? std::nullopt : std::optional<fs::path>(folder / file);
}

}  // namespace

bool same_destination(const std::string& a, const std::string& b) {
  if (a == b || same_file(a, b)) return true;
  const std::optional<fs::path> da = destination(a), db = destination(b);
  return da && db && *da == *db;
}

bool stdout_is(const std::string& path) {
  struct stat out {}, file {};
  const bool found = path == kStandardStream ? ::fstat(STDIN_FILENO, &file) == 0
                                             : ::stat(path.c_str(), &file) == 0;
  return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && found && same(out, file);
}

bool lands_on(const std::string& output, const std::string& snapFile) {
  if (output == kStandardStream) return false;
  if (snapFile != kStandardStream) return same_file(output, snapFile);
  struct stat in {
  }, file{};
  return ::fstat(STDIN_FILENO, &in) == 0 && ::stat(output.c_str(), &file) == 0 && same(in, file);
}

std::string written_path(const std::string& name) {
  return name == kStandardStream ? cli::kStandardOutput : name;
}

std::string shown_input(const std::string& name) {
  return name == kStandardStream ? "standard input" : snapshot::terminal_text(name);
}

std::string shown_output(const std::string& name) {
  return name == kStandardStream ? "standard output" : snapshot::terminal_text(name);
}

}  // namespace ringinspect
