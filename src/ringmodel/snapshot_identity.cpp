/*
 * Records a file's device, inode, size and two time stamps, and compares two such records to tell
 * whether the file was written in between. The order of calls is identity_of, wait_past_stamps on
 * its result, the work that may write the file, then identity_of again and written_since.
 */
#include "ringmodel/snapshot_identity.hpp"

#include <time.h>

namespace ringmodel {

namespace {
bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
bool later(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

}  // namespace

void wait_past_stamps(const FileIdentity& id) {
  if (!id.exists) return;
  // File stamps come from the coarse clock, which moves in steps of a few milliseconds.
  for (int waited_ms = 0; waited_ms < 2000; ++waited_ms) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    // Strictly later, because a write within the same clock step could get the very stamps already
    // recorded.
    if (later(now, id.modified) && later(now, id.changed)) return;
    const struct timespec step = {0, 1000000};
    ::nanosleep(&step, nullptr);
  }
}

FileIdentity identity_of(const std::filesystem::path& file) {
  FileIdentity id;
  struct stat st {};
  // A failed stat, a folder or a device gives the same answer as a file that does not exist.
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.modified = st.st_mtim;
  id.changed = st.st_ctim;
  return id;
}

bool written_since(const FileIdentity& before, const FileIdentity& after) {
  if (!after.exists) return false;
  if (!before.exists) return true;
  return before.device != after.device || before.inode != after.inode || before.size != after.size ||
         !same_time(before.modified, after.modified) || !same_time(before.changed, after.changed);
}

}  // namespace ringmodel
