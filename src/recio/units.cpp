#include "recio/units.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recio {
namespace {

constexpr std::size_t kMaxNameLength = 259;
constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 28;

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

// Writes all of `bytes`; returns 0 or the errno of the failure.
int write_all(int fd, const char* bytes, std::size_t n) {
  while (n > 0) {
    ssize_t done = ::write(fd, bytes, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += done;
    n -= static_cast<std::size_t>(done);
  }
  return 0;
}

int write_error_number(int e) {
  return (e == ENOSPC || e == EDQUOT || e == EFBIG) ? err::kNoSpace : err::kWriteDenied;
}

int open_error_number(int e) {
  switch (e) {
    case ENOENT: return err::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return err::kAccessDenied;
    case EMFILE:
    case ENFILE: return err::kTooManyOpenFiles;
    default: return err::kOpenInvalid;
  }
}

enum class Device { None, ConsoleOutput, StandardError, Null };

Device device_of(std::string_view name) {
  std::string u = upper(name);
  std::size_t dot = u.find('.');
  std::string base = u.substr(0, dot);
  bool has_extension = dot != std::string::npos;
  if (base == "CON") return Device::ConsoleOutput;
  if (!has_extension && u == "USER") return Device::ConsoleOutput;
  if (!has_extension && u == "ERR") return Device::StandardError;
  if (!has_extension && u == "NUL") return Device::Null;
  return Device::None;
}

bool same_file(int fd, const struct stat& other) {
  struct stat mine {};
  return ::fstat(fd, &mine) == 0 && mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

}  // namespace

void reserve_standard_streams() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken, which is this one: the ones below it are open.
    ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  }
}

// ---------------------------------------------------------------------------------------------
// Console

void Console::put(std::string_view bytes) { write_all(fd_, bytes.data(), bytes.size()); }

void Console::write_record(std::string_view record) {
  char control = record.empty() ? ' ' : record.front();
  std::string out;
  out.reserve(record.size() + 8);
  switch (control) {
    case '+': out += '\r'; break;
    case '1': out += "\r\n\f\r \r"; break;
    case '0':
      if (line_open_) out += "\r\n";
      out += "\r\n";
      break;
    default:
      if (line_open_) out += "\r\n";
      break;
  }
  if (!record.empty()) out.append(record.substr(1));
  put(out);
  any_record_ = true;
  line_open_ = true;
}

void Console::prompt(std::string_view text) {
  finish_line();
  put(text);
  line_open_ = true;
}

void Console::finish_line() {
  if (line_open_) put("\r\n");
  line_open_ = false;
}

// ---------------------------------------------------------------------------------------------
// Unit

Unit::Unit(Io& io, int number, std::string name, Kind kind, int fd)
    : io_(io), number_(number), name_(std::move(name)), kind_(kind), fd_(fd) {
  if (kind_ == Kind::File) out_.reserve(Io::kBufferSize);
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
  if (st.st_size != record_pos_ && ::ftruncate(fd_, record_pos_) != 0) failure = errno;
  if (failure == 0 && was_read && ::lseek(fd_, record_pos_, SEEK_SET) < 0) failure = errno;
  if (failure == EBADF || failure == EINVAL || failure == EACCES || failure == EPERM || failure == EROFS) {
    throw RunError(err::kWriteDenied, Statement::Write, name_);
  }
  if (failure == ENOSPC || failure == EDQUOT || failure == EFBIG) throw RunError(err::kNoSpace, Statement::Write, name_);
}

void Unit::write_record(std::string_view record) {
  switch (kind_) {
    case Kind::ConsoleOutput:
    case Kind::ConsoleInput:
      io_.console().write_record(record);
      return;
    case Kind::StandardError: {
      std::string line(record);
      line += "\r\n";
      write_all(fd_, line.data(), line.size());
      return;
    }
    case Kind::File: break;
  }
  auto append = [this](const char* p, std::size_t n) {
    while (n > 0) {
      std::size_t take = std::min(n, Io::kBufferSize - out_.size());
      out_.insert(out_.end(), p, p + take);
      p += take;
      n -= take;
      if (out_.size() == Io::kBufferSize) {
        if (int e = flush(); e != 0) throw RunError(e, Statement::Write, name_);
      }
    }
  };
  append(record.data(), record.size());
  append("\r\n", 2);
}

int Unit::flush() noexcept {
  if (kind_ != Kind::File || out_.empty()) return 0;
  int e = write_all(fd_, out_.data(), out_.size());
  out_.clear();
  return e == 0 ? 0 : write_error_number(e);
}

int Unit::release() noexcept {
  int status = flush();
  if (kind_ == Kind::ConsoleOutput) io_.console().finish_line();
  if (kind_ == Kind::File && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return status;
}

int Unit::fill() noexcept {
  if (in_pos_ > 0) {
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(in_pos_));
    in_pos_ = 0;
  }
  char block[Io::kBufferSize];
  for (;;) {
    ssize_t got = ::read(fd_, block, kind_ == Kind::File ? sizeof block : 1);
    if (got < 0) {
      if (errno == EINTR) continue;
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
  if (kind_ == Kind::File && writing_) {
    // A read after writes starts where the writes left the file.
    if (int e = flush(); e != 0) return e;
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

// ---------------------------------------------------------------------------------------------
// Io

Io::Io(IoOptions options) : options_(std::move(options)), console_(options_.output_fd) {}

Io::~Io() { end_run(); }

Unit* Io::bound(int unit) {
  auto it = units_.find(unit);
  return it == units_.end() ? nullptr : it->second.get();
}

std::string Io::take_blank_name(int unit) {
  while (next_arg_ < options_.args.size()) {
    std::string_view arg = trim_blanks(options_.args[next_arg_++]);
    if (!arg.empty()) return std::string(arg);
    break;
  }
  for (;;) {
    console_.prompt("File name missing or blank - please enter file name\r\nUNIT " + std::to_string(unit) + "? ");
    std::string line;
    bool got_any = false;
    char c;
    for (;;) {
      ssize_t got = ::read(options_.input_fd, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      got_any = true;
      if (c == '\n') break;
      line += c;
    }
    if (!got_any) throw RunError(err::kEndOfFile, Statement::Read, "CON");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view name = trim_blanks(line);
    if (!name.empty()) return std::string(name);
  }
}

void Io::open(int unit, std::string_view given, std::optional<std::string_view> status) {
  std::string shown(given.substr(0, std::min(given.size(), kMaxNameLength)));
  if (unit < -32767 || unit > 32767) throw RunError(err::kBadUnit, Statement::Open, shown);
  std::string name(trim_blanks(shown));
  if (name.empty()) name = take_blank_name(unit);

  bool old = false;
  if (status) {
    std::string s = upper(trim_blanks(*status));
    if (s == "OLD") {
      old = true;
    } else if (s != "UNKNOWN" && !s.empty()) {
      throw RunError(err::kOpenInvalid, Statement::Open, name);
    }
  }

  Device device = device_of(name);
  if (device == Device::ConsoleOutput || device == Device::StandardError) {
    Unit::Kind kind = device == Device::ConsoleOutput ? Unit::Kind::ConsoleOutput : Unit::Kind::StandardError;
    if (Unit* u = bound(unit); u != nullptr) {
      if (u->kind() == kind) return;
      close(unit);
    }
    if (units_.size() >= kMaxBoundUnits) throw RunError(err::kUnitTableFull, Statement::Open, name);
    int fd = kind == Unit::Kind::ConsoleOutput ? options_.output_fd : options_.error_fd;
    units_[unit] = std::make_unique<Unit>(*this, unit, name, kind, fd);
    return;
  }
  std::string path = device == Device::Null ? "/dev/null" : name;
  // A NUL byte would end the name early for the host and open another file than the one named.
  if (path.find('\0') != std::string::npos) throw RunError(err::kOpenInvalid, Statement::Open, name);

  // Which file the name stands for matters only when some unit is bound already.
  struct stat st {};
  bool exists = !units_.empty() && ::stat(path.c_str(), &st) == 0;
  if (Unit* u = bound(unit); u != nullptr) {
    if (exists && u->kind() == Unit::Kind::File && same_file(u->fd(), st)) return;  // nothing changes
    close(unit);
  }
  if (exists) {
    for (auto& [number, other] : units_) {
      if (other->kind() == Unit::Kind::File && same_file(other->fd(), st)) {
        throw RunError(err::kFileBoundElsewhere, Statement::Open, name);
      }
    }
  }
  if (units_.size() >= kMaxBoundUnits) throw RunError(err::kUnitTableFull, Statement::Open, name);

  int create = old ? 0 : O_CREAT;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | create, 0666);
  int first_error = errno;
  bool read_only = false;
  if (fd < 0) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | create, 0666);
    read_only = fd >= 0;
  }
  if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | create, 0666);
  if (fd < 0) throw RunError(open_error_number(first_error == EISDIR ? EISDIR : errno), Statement::Open, name);
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw RunError(err::kOpenInvalid, Statement::Open, name);
  }
  units_[unit] = std::make_unique<Unit>(*this, unit, name, Unit::Kind::File, fd);
  if (read_only) units_[unit]->mark_read_only();
}

void Io::close(int unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  std::unique_ptr<Unit> u = std::move(it->second);
  units_.erase(it);
  if (int e = u->release(); e != 0) throw RunError(e, Statement::Close, u->name());
}

Unit& Io::console_unit(Unit::Kind kind) {
  std::unique_ptr<Unit>& slot = kind == Unit::Kind::ConsoleInput ? console_in_ : console_out_;
  if (!slot) {
    int fd = kind == Unit::Kind::ConsoleInput ? options_.input_fd : options_.output_fd;
    slot = std::make_unique<Unit>(*this, kind == Unit::Kind::ConsoleInput ? kConsoleInput : kConsoleOutput, "CON",
                                  kind, fd);
  }
  return *slot;
}

Unit& Io::for_write(int unit) {
  if (unit == kConsoleOutput) return console_unit(Unit::Kind::ConsoleOutput);
  if (unit < -32767 || unit > 32767) throw RunError(err::kBadUnit, Statement::Write, "");
  if (Unit* u = bound(unit)) return *u;
  if (unit == 0 || unit == 6) return console_unit(Unit::Kind::ConsoleOutput);
  open(unit, "");
  return *bound(unit);
}

Unit& Io::for_read(int unit) {
  if (unit == kConsoleInput) return console_unit(Unit::Kind::ConsoleInput);
  if (unit < -32767 || unit > 32767) throw RunError(err::kBadUnit, Statement::Read, "");
  if (Unit* u = bound(unit)) return *u;
  if (unit == 0 || unit == 5) return console_unit(Unit::Kind::ConsoleInput);
  open(unit, "");
  return *bound(unit);
}

int Io::end_run() noexcept {
  if (!ended_) {
    ended_ = true;
    for (auto& [number, unit] : units_) unit->release();
    units_.clear();
    console_.finish_line();
  }
  return 0;
}

int Io::fail(const RunError& e) noexcept {
  try {
    std::string text = report_text(e);
    write_all(options_.error_fd, text.data(), text.size());
  } catch (...) {
  }
  end_run();
  return 1;
}

int Io::refuse(std::string_view message) noexcept {
  try {
    std::string text(message);
    text += '\n';
    write_all(options_.error_fd, text.data(), text.size());
  } catch (...) {
  }
  end_run();
  return 1;
}

}  // namespace recio
