#include "recio/folder_lock.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace recio {
namespace {

bool lock_at_once(int fd) {
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked == 0;
}

// A descriptor this process was started with, open on the folder of `own`, through which it
// holds the folder's lock already (taking a lock one holds succeeds at once); -1 when there is
// none.
int inherited_lock(int own) {
  struct stat folder {};
  if (::fstat(own, &folder) != 0) return -1;
  DIR* open_files = ::opendir("/proc/self/fd");
  if (open_files == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(open_files)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == own || fd == ::dirfd(open_files)) continue;
    struct stat st {};
    if (::fstat(static_cast<int>(fd), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != folder.st_dev ||
        st.st_ino != folder.st_ino) {
      continue;
    }
    if (lock_at_once(static_cast<int>(fd))) {
      found = static_cast<int>(fd);
      break;
    }
  }
  ::closedir(open_files);
  return found;
}

}  // namespace

FolderLock::FolderLock(const char* folder) noexcept {
  fd_ = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  if (lock_at_once(fd_)) return;
  const bool held = errno == EWOULDBLOCK;
  const int inherited = held ? inherited_lock(fd_) : -1;
  ::close(fd_);
  fd_ = -1;
  // The inherited descriptor stays open as it came; this run holds the lock through it.
  held_elsewhere_ = held && inherited < 0;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace recio
