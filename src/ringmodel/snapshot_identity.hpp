#pragma once
// Whether a file was written between two looks at it: a run that ends without writing its
// snapshot leaves an older one in place, which must never pass for the result.
#include <sys/stat.h>

#include <filesystem>

namespace ringmodel {

struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};
  struct timespec changed {};
};

FileIdentity identity_of(const std::filesystem::path& file);

// Waits (a few milliseconds at most, up to two seconds for a file stamped in the future) until
// the file system clock has moved past the file's stamps, so that a write from now on is sure
// to change them even when it keeps the size.
void wait_past_stamps(const FileIdentity& id);

// True when `after` shows a file that `before` did not: created, replaced, or written to (its
// content or its status changed since).
bool written_since(const FileIdentity& before, const FileIdentity& after);

}  // namespace ringmodel
