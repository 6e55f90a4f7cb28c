/*
 * Turns host calls into plain results: the write loop hands back an errno, which the mappings at
 * the end translate into the record layer's error numbers, while the fstat checks tell what a
 * descriptor stands for.
 */
#include "recio/host_io.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>

#include "recio/interruption.hpp"
#include "recio/status.hpp"

namespace recio::host {

void report_failed_writes() noexcept {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

int write_all(int fd, const char* bytes, std::size_t n, std::size_t* done, bool may_wait) noexcept {
  std::size_t taken = 0;
  int failure = 0;
  while (taken < n) {
    std::size_t piece = n - taken;
    if (may_wait) {
      if (!wait_to_write(fd)) {
        failure = EINTR;
        break;
      }
      // A larger piece could block inside write() although the wait found room; with a PIPE_BUF of
      // 4096, 10000 bytes go as 4096, 4096 and 1808.
      piece = std::min<std::size_t>(piece, PIPE_BUF);
    }
    const ssize_t wrote = ::write(fd, bytes + taken, piece);
    if (wrote < 0) {
      // Nothing was taken, so the same piece is tried again, after a new wait where may_wait is
      // set.
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    taken += static_cast<std::size_t>(wrote);
  }
  // Set on failure too, so the caller can tell how much of a broken-off write went out.
  if (done != nullptr) *done = taken;
  return failure;
}

bool may_wait(int fd) noexcept {
  struct stat st {};
  // A descriptor that fstat refuses counts as one that may wait.
  return ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
}

bool same_file(int fd, const struct stat& other) noexcept {
  struct stat mine {};
  return ::fstat(fd, &mine) == 0 && mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

int open_error_number(int e) noexcept {
  switch (e) {
    case ENOENT: return err::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return err::kAccessDenied;
    case EMFILE:
    case ENFILE: return err::kTooManyOpenFiles;
    default: return err::kOpenInvalid;
  }
}

int write_error_number(int e) noexcept {
  return (e == ENOSPC || e == EDQUOT || e == EFBIG) ? err::kNoSpace : err::kWriteDenied;
}

}  // namespace recio::host
