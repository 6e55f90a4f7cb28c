/*
 * write_whole_file chains the other two: open_beside creates the temporary file, write_all fills
 * it, and only a successful close lets the rename go ahead. The first error found is the one
 * returned, and any failure after the opening also removes the temporary file.
 */
#include "inspect/whole_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace inspect {

int open_beside(const std::string& path, std::string& temporary) {
  std::string::size_type slash = path.rfind('/');
  // The slash stays with the folder: "out/a.svg" gives "out/" and "a.svg". Staying in that folder
  // keeps the rename within one directory.
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "." + name + "." + std::to_string(::getpid()) + "." +
                std::to_string(attempt) + ".part";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL refuses a name already taken; only that error moves on to the next number.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int write_all(int fd, const void* data, std::size_t length) {
  const char* at = static_cast<const char*>(data);
  while (length > 0) {
    ssize_t n = ::write(fd, at, length);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, and retrying it could loop forever.
    if (n <= 0) return n < 0 ? errno : EIO;
    at += n;
    length -= static_cast<std::size_t>(n);
  }
  return 0;
}

std::optional<std::string> write_whole_file(const std::string& path, const std::string& content) {
  std::string temporary;
  int fd = open_beside(path, temporary);
  if (fd < 0) return std::string(std::strerror(errno));
  int error = write_all(fd, content.data(), content.size());
  // Some file systems report a failed write only at close.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return std::nullopt;
  ::unlink(temporary.c_str());
  return std::string(std::strerror(error));
}

}  // namespace inspect
