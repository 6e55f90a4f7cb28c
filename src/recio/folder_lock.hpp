#pragma once
// One run at a time in a folder: an advisory lock on the folder itself, gone with the process.
//
// The lock belongs to the open folder, not to the process: a program that holds it and starts a
// run in the folder with the locked descriptor open (ringmodel run, `flock . ringinit`) hands it
// over, and that run goes on under it. Any other run started meanwhile is refused.
namespace recio {

class FolderLock {
 public:
  // Takes the lock on `folder` without waiting, or the one this process inherited on it.
  // Where the folder cannot be opened or its file system keeps no such locks, nothing is
  // locked and the run goes on as without the lock.
  explicit FolderLock(const char* folder = ".") noexcept;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Another process holds the lock: a run is going on in the folder.
  bool held_elsewhere() const { return held_elsewhere_; }
  // The descriptor that holds the lock, for a run to be started under it; -1 when none does.
  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  bool held_elsewhere_ = false;
};

}  // namespace recio
