#include "recio/standard_streams.hpp"

#include <cerrno>
#include <fcntl.h>

namespace recio {

void reserve_standard_streams() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken, which is this one: the ones below it are open.
    ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  }
}

}  // namespace recio
