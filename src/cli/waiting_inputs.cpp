#include "cli/waiting_inputs.hpp"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace cli {

namespace {

// The names of a program's own streams and terminal, which mean another file to every program.
bool names_own_stream(const std::filesystem::path& path) {
  const std::string text = path.lexically_normal().string();
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
    if (text.starts_with(prefix)) return true;
  }
  for (const std::string_view name : {"/dev/stdin", "/dev/stdout", "/dev/stderr", "/dev/tty", "/dev/fd"}) {
    if (text == name) return true;
  }
  return false;
}

// The memory devices that answer at once: null, zero, full, random, urandom (major 1).
bool never_waits(dev_t device) {
  const unsigned minor_number = minor(device);
  return major(device) == 1 &&
         (minor_number == 3 || minor_number == 5 || minor_number == 7 || minor_number == 8 || minor_number == 9);
}

// Why a read of a device, a socket or a terminal would wait; nothing for other files.
std::optional<std::string> device_that_waits(const struct stat& st) {
  if (S_ISSOCK(st.st_mode)) return "it is a socket: a read waits for the other end, maybe for ever";
  if (S_ISCHR(st.st_mode) && !never_waits(st.st_rdev)) {
    return "it is a terminal or another device that waits for input";
  }
  return std::nullopt;
}

// Whether `st` is the file that descriptor `fd` of this process has open.
bool is_open_as(const struct stat& st, int fd) {
  struct stat open {};
  return ::fstat(fd, &open) == 0 && open.st_dev == st.st_dev && open.st_ino == st.st_ino;
}

}  // namespace

bool names_a_standard_stream(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // The name itself, and where a symbolic link of it leads (one step: /dev/stdout leads to
  // /proc/self/fd/1, whose own target is no name).
  std::filesystem::path target = absolute;
  if (std::filesystem::is_symlink(absolute, ec)) {
    const std::filesystem::path to = std::filesystem::read_symlink(absolute, ec);
    if (!ec) target = to.is_absolute() ? to : absolute.parent_path() / to;
  }
  return names_own_stream(absolute) || names_own_stream(target);
}

std::optional<std::string> input_that_waits(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (names_a_standard_stream(path)) {
    return "it names a standard stream of the program that opens it (its input, output or terminal): a program "
           "that reads its own output waits for ever";
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (S_ISFIFO(st.st_mode)) return "it is a pipe or FIFO: a read waits for its writer, maybe for ever";
  return device_that_waits(st);
}

std::optional<std::string> streamed_input_that_waits(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  // A regular file read back from standard output reads without waiting; the program says
  // itself whether it may take it.
  if (!S_ISREG(st.st_mode)) {
    if (is_open_as(st, STDOUT_FILENO)) {
      return "it is this program's own standard output: a program that reads what it writes waits for ever";
    }
    if (is_open_as(st, STDERR_FILENO)) {
      return "it is this program's own standard error: a program that reads what it writes waits for ever";
    }
  }
  return device_that_waits(st);
}

}  // namespace cli
