#include "recio/standard_streams.hpp"

#include <cerrno>
#include <fcntl.h>

namespace recio {

void reserve_standard_streams() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken, which is this one: the ones below it are open. It
    // is opened for reading only, so that a write to a closed output stream still fails.
    ::open("/dev/null", O_RDONLY);
  }
}

}  // namespace recio
