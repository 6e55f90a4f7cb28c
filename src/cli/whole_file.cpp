#include "cli/whole_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>

namespace cli {

namespace {

// The temporary files being written, where a signal handler can find them: a slot is filled
// before it is marked live, and a handler reads only live slots.
struct Unfinished {
  std::atomic<bool> live{false};
  char path[PATH_MAX] = {};
};
std::array<Unfinished, 16> unfinished;
std::mutex claiming;
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

int remember(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  const std::lock_guard<std::mutex> lock(claiming);
  for (std::size_t i = 0; i < unfinished.size(); ++i) {
    if (unfinished[i].live.load()) continue;
    std::memcpy(unfinished[i].path, path.c_str(), path.size() + 1);
    unfinished[i].live.store(true);
    return static_cast<int>(i);
  }
  return -1;  // no room: the file is still removed on every ending but a signal's
}

void forget(int slot) {
  if (slot >= 0) unfinished[static_cast<std::size_t>(slot)].live.store(false);
}

// A name of a file is at most 255 bytes: a long name is shortened in the temporary's name.
constexpr std::size_t kNameKept = 200;

// A new file beside `target`, ".<name>.<pid>.<n>.part", that no one else uses.
int open_beside(const std::string& target, std::string& temporary) {
  const std::string::size_type slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, kNameKept);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Gives `temporary` the name `target` unless that name is taken; EEXIST when it is.
int rename_unless_taken(const std::string& temporary, const std::string& target) {
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that cannot rename without replacing: a second link fails on a taken name.
  if (::link(temporary.c_str(), target.c_str()) != 0) return errno;
  ::unlink(temporary.c_str());
  return 0;
}

}  // namespace

int write_all(int fd, const void* data, std::size_t size) noexcept {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

void remove_unfinished_files() noexcept {
  for (Unfinished& u : unfinished) {
    if (u.live.load()) ::unlink(u.path);
  }
}

WholeFile::WholeFile(const std::string& path, Existing existing) : target_(path), existing_(existing) {
  struct stat link {}, file {};
  const bool named = ::lstat(path.c_str(), &link) == 0;
  if (named && existing == Existing::keep) {
    error_ = FileError{true, ""};
    return;
  }
  if (path == kStandardOutput) {
    // What the program printed before goes first.
    std::cout.flush();
    std::fflush(stdout);
    fd_ = STDOUT_FILENO;
    standardOutput_ = true;
    return;
  }
  const bool reached = named && ::stat(path.c_str(), &file) == 0;
  if (reached && S_ISDIR(file.st_mode)) {
    fail(EISDIR);
    return;
  }
  if (reached && !S_ISREG(file.st_mode)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) fail(errno);
    return;
  }
  if (reached && S_ISLNK(link.st_mode)) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved != nullptr) {
      target_ = resolved;
      std::free(resolved);
    }
  }
  // An interruption between the making of the temporary and its remembering would leave it
  // behind: the signals that remove it wait until it is remembered.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE}) sigaddset(&ending, s);
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  fd_ = open_beside(target_, temporary_);
  const int opened = errno;
  if (fd_ >= 0) slot_ = remember(temporary_);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (fd_ < 0) {
    temporary_.clear();
    fail(opened);
    return;
  }
  // The new file replaces the old one with the permissions the old one had.
  if (reached) ::fchmod(fd_, file.st_mode & 07777);
}

WholeFile::~WholeFile() {
  if (!done_) abandon();
}

void WholeFile::fail(int error_number) {
  if (!error_) error_ = FileError{false, std::strerror(error_number)};
}

void WholeFile::abandon() noexcept {
  if (fd_ >= 0 && !standardOutput_) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  forget(slot_);
  slot_ = -1;
  done_ = true;
}

bool WholeFile::write(const void* data, std::size_t size) {
  if (error_ || done_) return false;
  if (const int e = write_all(fd_, data, size); e != 0) fail(e);
  return !error_;
}

std::optional<FileError> WholeFile::finish() {
  if (done_ || finished_) return error_;
  if (error_) {
    abandon();
    return error_;
  }
  // Data that the system could not put on the disk shows at the latest here.
  if (!temporary_.empty() && ::fsync(fd_) != 0) fail(errno);
  if (!standardOutput_ && ::close(fd_) != 0) fail(errno);
  fd_ = -1;
  if (error_) {
    abandon();
    return error_;
  }
  finished_ = true;
  return std::nullopt;
}

int WholeFile::place() noexcept {
  if (done_) return error_ ? EIO : 0;
  int e = 0;
  if (!temporary_.empty()) {
    e = existing_ == Existing::keep ? rename_unless_taken(temporary_, target_)
                                    : (::rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno);
  }
  if (e != 0) {
    abandon();
    return e;
  }
  forget(slot_);
  slot_ = -1;
  done_ = true;
  return 0;
}

std::optional<FileError> WholeFile::commit() {
  if (done_) return error_;
  if (std::optional<FileError> failed = finish()) return failed;
  const int e = place();
  if (e == EEXIST && existing_ == Existing::keep) {
    error_ = FileError{true, ""};
  } else if (e != 0) {
    fail(e);
  }
  return error_;
}

std::optional<FileError> write_whole_file(const std::string& path, std::string_view text, Existing existing) {
  WholeFile file(path, existing);
  file.write(text);
  return file.commit();
}

namespace {

// The ending signals, held back while a group takes its names.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE}) sigaddset(&ending, s);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
  }
  ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};

// An older file of a group's name, kept under a second name beside it (a hard link) while the
// group takes its names.
struct Older {
  bool there = false;  // a regular file had the name
  std::string kept;    // its second name; empty when it could not have one
};

Older keep_older(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const std::string::size_type slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, kNameKept);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string kept =
        folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".old";
    if (::link(target.c_str(), kept.c_str()) == 0) return {true, kept};
    if (errno != EEXIST) break;
  }
  return {true, ""};
}

}  // namespace

std::optional<GroupError> write_together(const std::vector<GroupFile>& files) {
  std::vector<std::unique_ptr<WholeFile>> staged;
  for (std::size_t i = 0; i < files.size(); ++i) {
    staged.push_back(std::make_unique<WholeFile>(files[i].path, Existing::replace));
    staged.back()->write(files[i].text);
    if (std::optional<FileError> failed = staged.back()->finish()) return GroupError{i, *failed};
  }
  const HeldSignals held;
  std::vector<Older> older;
  for (const auto& f : staged) older.push_back(keep_older(f->target()));
  std::optional<GroupError> failure;
  std::size_t placed = 0;
  for (; placed < staged.size(); ++placed) {
    if (const int e = staged[placed]->place(); e != 0) {
      failure = GroupError{placed, FileError{false, std::strerror(e)}};
      break;
    }
  }
  for (std::size_t i = 0; i < older.size(); ++i) {
    const std::string& target = staged[i]->target();
    if (failure && i < placed) {
      // Took its name before another failed: its older file back, or none where there was none.
      if (!older[i].kept.empty()) {
        ::rename(older[i].kept.c_str(), target.c_str());
      } else if (!older[i].there) {
        ::unlink(target.c_str());
      }
    }
    if (!older[i].kept.empty()) ::unlink(older[i].kept.c_str());
  }
  return failure;
}

}  // namespace cli
