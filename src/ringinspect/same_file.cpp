#include "ringinspect/same_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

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

bool same_destination(const std::string& a, const std::string& b) {
  if (a == b || same_file(a, b)) return true;
  // The folders resolved through their links, the file names taken as they are: a name that
  // is itself a link is replaced by the picture, not followed.
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  fs::path pa = fs::weakly_canonical(fs::absolute(fs::path(a), ea).parent_path(), ea);
  fs::path pb = fs::weakly_canonical(fs::absolute(fs::path(b), eb).parent_path(), eb);
  return !ea && !eb && fs::path(a).filename() == fs::path(b).filename() && pa == pb;
}

bool stdout_is(const std::string& path) {
  struct stat out {}, file {};
  return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) &&
         ::stat(path.c_str(), &file) == 0 && same(out, file);
}

}  // namespace ringinspect
