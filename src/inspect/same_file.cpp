/*
 * Decides whether two names lead to one file by comparing device and inode numbers; if either
 * lookup fails, the answer is false.
 */
#include "inspect/same_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace inspect {

namespace {

bool same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && same(sa, sb);
}

bool stdout_is(const std::string& path) {
  struct stat out {}, file {};
  // A terminal or pipe fails the regular-file test before the path is looked up.
  return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) &&
         ::stat(path.c_str(), &file) == 0 && same(out, file);
}

}  // namespace inspect
