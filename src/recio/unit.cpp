#include "recio/unit.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "recio/console.hpp"
#include "recio/host_io.hpp"
#include "recio/interruption.hpp"
#include "recio/status.hpp"

namespace recio {
namespace {

// The longest record read: 16 MiB, far beyond any record of the files this program reads, and
// soon reached by a device or a binary file that never ends a line.
constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 24;

}  // namespace

Unit::Unit(Console& console, int number, std::string name, Kind kind, int fd)
    : console_(console), number_(number), name_(std::move(name)), kind_(kind), fd_(fd) {
  if (kind_ == Kind::File) {
    out_.reserve(kBufferSize);
    // Every record takes at least its line end: no more ends than this fit in the buffer.
    record_ends_.reserve(kBufferSize / 2 + 1);
  }
}

Unit::~Unit() { release(); }

void Unit::begin_write() {
  if (writing_) return;
  // A file the system would open for reading only fails at its first write, whatever it holds.
  if (read_only_) throw RunError(err::kWriteDenied, Statement::Write, name_);
  writing_ = true;
  if (kind_ != Kind::File) return;
  struct stat st {};
  // Only a regular file has a length to cut; devices and pipes are written as they are. A file
  // that already ends at the write position needs no cut.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const bool was_read = !in_.empty() || record_pos_ != 0 || host_end_;
  in_.clear();
  in_pos_ = 0;
  int failure = 0;
  if (st.st_size != record_pos_) {
    while (::ftruncate(fd_, record_pos_) != 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
  }
  if (failure == 0 && was_read && ::lseek(fd_, record_pos_, SEEK_SET) < 0) failure = errno;
  if (failure != 0) throw RunError(host::write_error_number(failure), Statement::Write, name_);
  cuttable_ = true;
  out_offset_ = whole_end_ = record_pos_;
}

void Unit::write_record(std::string_view record) {
  // A device that takes no more output is, for the file the run writes there, a full device.
  switch (kind_) {
    case Kind::ConsoleOutput:
    case Kind::ConsoleInput:
      if (console_.write_record(record) != 0 && named_device_) {
        end_if_interrupted();  // a write the interruption gave up
        throw RunError(err::kNoSpace, Statement::Write, name_);
      }
      return;
    case Kind::StandardError: {
      std::string line(record);
      line += "\r\n";
      if (host::write_all(fd_, line.data(), line.size()) != 0 && named_device_) {
        end_if_interrupted();
        throw RunError(err::kNoSpace, Statement::Write, name_);
      }
      return;
    }
    case Kind::File: break;
  }
  auto append = [this](const char* p, std::size_t n) {
    while (n > 0) {
      std::size_t take = std::min(n, kBufferSize - out_.size());
      out_.insert(out_.end(), p, p + take);
      p += take;
      n -= take;
      if (out_.size() == kBufferSize) {
        if (int e = flush(); e != 0) {
          if (given_up_) end_if_interrupted();
          throw RunError(e, Statement::Write, name_);
        }
      }
    }
  };
  append(record.data(), record.size());
  append("\r\n", 2);
  record_ends_.push_back(out_offset_ + static_cast<std::int64_t>(out_.size()));
}

int Unit::flush() noexcept {
  if (kind_ != Kind::File || out_.empty()) return 0;
  std::size_t done = 0;
  // A regular file, cut to its records when its writes began, never keeps a write waiting.
  const int e = host::write_all(fd_, out_.data(), out_.size(), &done, !cuttable_);
  given_up_ = e == EINTR;
  const std::int64_t reached = out_offset_ + static_cast<std::int64_t>(done);
  for (std::int64_t end : record_ends_) {
    if (end <= reached) whole_end_ = end;
  }
  record_ends_.clear();
  out_.clear();
  out_offset_ = reached;
  if (e == 0) return 0;
  cut_back();
  return host::write_error_number(e);
}

// A write that failed part-way (a full disk, the file size limit) may have left the start of a
// record in the file: it is cut off, so that the file ends with the last whole record.
void Unit::cut_back() noexcept {
  if (!cuttable_ || out_offset_ == whole_end_) return;
  int cut;
  do {
    cut = ::ftruncate(fd_, whole_end_);
  } while (cut != 0 && errno == EINTR);
  if (cut == 0 && ::lseek(fd_, whole_end_, SEEK_SET) >= 0) out_offset_ = whole_end_;
}

int Unit::release() noexcept {
  int status = flush();
  if (kind_ == Kind::ConsoleOutput) console_.finish_line();
  if (kind_ == Kind::File && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return status;
}

// A pipe or a FIFO opened for reading and writing counts this unit among its writers, so its
// end would never come. A unit that reads anything but a regular file reads through a
// descriptor for reading only, and writes no more.
void Unit::read_to_the_end() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || S_ISREG(st.st_mode)) return;
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) != O_RDWR) return;
  // Opened without waiting for a writer (this unit is one still), then made to wait for data
  // as any reader does.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  const int reader = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0) return;
  const int reader_flags = ::fcntl(reader, F_GETFL);
  if (reader_flags < 0 || ::fcntl(reader, F_SETFL, reader_flags & ~O_NONBLOCK) != 0 ||
      ::dup3(reader, fd_, O_CLOEXEC) < 0) {
    ::close(reader);
    return;
  }
  ::close(reader);
  read_only_ = true;
}

int Unit::fill() {
  if (in_pos_ > 0) {
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(in_pos_));
    in_pos_ = 0;
  }
  char block[kBufferSize];
  for (;;) {
    ssize_t got = read_or_interrupted(fd_, block, kind_ == Kind::File ? sizeof block : 1);
    if (got < 0) {
      if (errno == EINTR) {
        end_if_interrupted();
        continue;
      }
      return err::kHostReadFailed;
    }
    if (got == 0) host_end_ = true;
    try {
      in_.insert(in_.end(), block, block + got);
    } catch (const std::bad_alloc&) {
      return err::kHostReadFailed;
    }
    return 0;
  }
}

int Unit::read_record(std::string& record) {
  if (at_end_) return err::kReadAfterEnd;
  if (!reading_) {
    reading_ = true;
    if (kind_ == Kind::File && !writing_) read_to_the_end();
  }
  if (kind_ == Kind::File && writing_) {
    // A read after writes starts where the writes left the file.
    if (int e = flush(); e != 0) {
      if (given_up_) end_if_interrupted();
      return e;
    }
  }
  // Bytes after the position already searched for a line feed: a long record is searched
  // once, not again from its start after every block.
  std::size_t searched = 0;
  for (;;) {
    auto begin = in_.begin() + static_cast<std::ptrdiff_t>(in_pos_);
    auto lf = std::find(begin + static_cast<std::ptrdiff_t>(searched), in_.end(), '\n');
    if (lf != in_.end() || (host_end_ && begin != in_.end())) {
      std::size_t length = static_cast<std::size_t>(lf - begin);
      std::size_t consumed = length + (lf != in_.end() ? 1 : 0);
      if (lf != in_.end() && length > 0 && *(lf - 1) == '\r') --length;
      record.assign(begin, begin + static_cast<std::ptrdiff_t>(length));
      in_pos_ += consumed;
      record_pos_ += static_cast<std::int64_t>(consumed);
      return 0;
    }
    if (host_end_) {
      at_end_ = true;
      return err::kEndOfFile;
    }
    searched = in_.size() - in_pos_;
    // No record of a text file this program reads comes near this length: a file without line
    // ends (a device that never ends, a binary file) is not read into memory without bound.
    if (searched > kMaxRecordBytes) return err::kHostReadFailed;
    if (int e = fill(); e != 0) return e;
  }
}

}  // namespace recio
