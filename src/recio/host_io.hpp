#pragma once
// The host's file calls of the record layer, and the one home of errno -> error number.
#include <cstddef>

struct stat;

namespace recio::host {

// A pipe that nobody reads any more (SIGPIPE) and the file size limit (SIGXFSZ) would end the
// process without a word; ignored, they make the write fail, and the run reports it.
void report_failed_writes() noexcept;

// Writes all of `bytes`, going on after a call interrupted by a signal. Returns 0 or the errno
// of the failure; `done` (when given) gets the number of bytes the host took. `may_wait`: the
// file may keep a write waiting (a pipe, a terminal, a device; not a regular file): it is then
// written as wait_to_write() lets it, in pieces a pipe takes whole once it has room, and a write
// that an interruption gives up fails with EINTR.
int write_all(int fd, const char* bytes, std::size_t n, std::size_t* done = nullptr, bool may_wait = true) noexcept;

// Whether a write to `fd` may have to wait: it is not a regular file.
bool may_wait(int fd) noexcept;

// Whether `fd` is the file that `other` describes (the same file object, not merely the name).
bool same_file(int fd, const struct stat& other) noexcept;

// The error number of an open the host refused.
int open_error_number(int e) noexcept;

// The error number of a write or a cut the host failed: no space (a full device, the quota, the
// file size limit) or, for every other reason, a file that may not be written.
int write_error_number(int e) noexcept;

}  // namespace recio::host
