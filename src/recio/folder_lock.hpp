#pragma once
// One run at a time in a folder: an advisory lock on the folder itself, gone with the process.
namespace recio {

class FolderLock {
 public:
  // Takes the lock on `folder` without waiting. Where the folder cannot be opened or its file
  // system keeps no such locks, nothing is locked and the run goes on as without the lock.
  explicit FolderLock(const char* folder = ".") noexcept;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Another process holds the lock: a run is going on in the folder.
  bool held_elsewhere() const { return held_elsewhere_; }

 private:
  int fd_ = -1;
  bool held_elsewhere_ = false;
};

}  // namespace recio
