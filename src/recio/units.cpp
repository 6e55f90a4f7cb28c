/*
 * Binds unit numbers to files, devices or the console and ends the run with its report. An open
 * checks the number, settles the name and then binds a device or a host file. Writes and reads
 * fetch their unit here, and a number not yet bound is either the console or opened on the spot
 * with a blank name. However the run ends, the bound units are released once, and a file that
 * could not be completed is named on the error stream.
 */
#include "recio/units.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "recio/file_names.hpp"
#include "recio/host_io.hpp"

namespace recio {

// The name prompt keeps references to the arguments inside options_ and to console_, so both must
// stay in place as long as it is used.
Io::Io(IoOptions options)
    : options_(std::move(options)),
      console_(options_.output_fd),
      blank_names_(options_.args, options_.input_fd, console_) {}

Io::~Io() { end_run(); }

Unit* Io::bound(int unit) {
  auto it = units_.find(unit);
  return it == units_.end() ? nullptr : it->second.get();
}

void Io::open(int unit, std::string_view given, std::optional<std::string_view> status) {
  end_if_interrupted();
  std::string shown(given.substr(0, std::min(given.size(), kMaxNameLength)));
  // The console codes -34000 and -33000 lie outside this range, so a bound unit can never take one
  // of them.
  if (unit < -32767 || unit > 32767) throw RunError(err::kBadUnit, Statement::Open, shown);
  std::string name(trim_blanks(shown));
  if (name.empty()) name = blank_names_.take(unit);

  bool old = false;
  // A missing, blank or UNKNOWN status leaves old false, which lets the open create the file; OLD
  // requires it to exist.
  if (status) {
    std::string s = upper(trim_blanks(*status));
    if (s == "OLD") {
      old = true;
    } else if (s != "UNKNOWN" && !s.empty()) {
      throw RunError(err::kOpenInvalid, Statement::Open, name);
    }
  }

  switch (device_of(name)) {
    case Device::ConsoleOutput: return bind_device(unit, name, Unit::Kind::ConsoleOutput);
    case Device::StandardError: return bind_device(unit, name, Unit::Kind::StandardError);
    case Device::Null: return bind_file(unit, name, "/dev/null", old);
    case Device::None: return bind_file(unit, name, name, old);
  }
}

void Io::bind_device(int unit, const std::string& name, Unit::Kind kind) {
  if (Unit* u = bound(unit); u != nullptr) {
    // Binding the unit again to the same kind of device keeps the unit as it is.
    if (u->kind() == kind) return;
    close(unit);
  }
  if (units_.size() >= kMaxBoundUnits) throw RunError(err::kUnitTableFull, Statement::Open, name);
  int fd = kind == Unit::Kind::ConsoleOutput ? options_.output_fd : options_.error_fd;
  units_[unit] = std::make_unique<Unit>(console_, unit, name, kind, fd);
  units_[unit]->mark_named_device();
}

void Io::bind_file(int unit, const std::string& name, const std::string& path, bool old) {
  // A NUL byte would end the name early for the host and open another file than the one named.
  if (path.find('\0') != std::string::npos) throw RunError(err::kOpenInvalid, Statement::Open, name);

  // Which file the name stands for matters only when some unit is bound already.
  struct stat st {};
  bool exists = !units_.empty() && ::stat(path.c_str(), &st) == 0;
  if (Unit* u = bound(unit); u != nullptr) {
    // Opening the file the unit already holds keeps its position and its buffered records.
    if (exists && u->kind() == Unit::Kind::File && host::same_file(u->fd(), st)) return;  // nothing changes
    // The old binding goes before the new file is tried: if that open fails, the unit stays
    // unbound.
    close(unit);
  }
  if (exists) {
    for (auto& [number, other] : units_) {
      if (other->kind() == Unit::Kind::File && host::same_file(other->fd(), st)) {
        throw RunError(err::kFileBoundElsewhere, Statement::Open, name);
      }
    }
  }
  // Counted after the close above, so a unit can change its file even when the table is full.
  if (units_.size() >= kMaxBoundUnits) throw RunError(err::kUnitTableFull, Statement::Open, name);

  int create = old ? 0 : O_CREAT;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | create, 0666);
  // Kept because the later attempts overwrite errno: a directory is reported as such whatever they
  // fail with.
  int first_error = errno;
  bool read_only = false;
  if (fd < 0) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | create, 0666);
    read_only = fd >= 0;
  }
  if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | create, 0666);
  if (fd < 0) throw RunError(host::open_error_number(first_error == EISDIR ? EISDIR : errno), Statement::Open, name);
  // A directory refuses the read-write open but can pass the read-only one, so it is turned away
  // here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw RunError(err::kOpenInvalid, Statement::Open, name);
  }
  units_[unit] = std::make_unique<Unit>(console_, unit, name, Unit::Kind::File, fd);
  if (read_only) units_[unit]->mark_read_only();
}

void Io::close(int unit) {
  end_if_interrupted();
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  // Taken out of the table before the release, so that the number is free even when the release
  // throws.
  std::unique_ptr<Unit> u = std::move(it->second);
  units_.erase(it);
  if (int e = u->release(); e != 0) {
    if (u->given_up()) end_if_interrupted();
    throw RunError(e, Statement::Close, u->name());
  }
}

Unit& Io::console_unit(Unit::Kind kind) {
  // Console units are made at first use and live outside units_, so they take no place in the
  // table.
  std::unique_ptr<Unit>& slot = kind == Unit::Kind::ConsoleInput ? console_in_ : console_out_;
  if (!slot) {
    int fd = kind == Unit::Kind::ConsoleInput ? options_.input_fd : options_.output_fd;
    slot = std::make_unique<Unit>(console_, kind == Unit::Kind::ConsoleInput ? kConsoleInput : kConsoleOutput, "CON",
                                  kind, fd);
  }
  return *slot;
}

Unit& Io::for_write(int unit) {
  end_if_interrupted();
  if (unit == kConsoleOutput) return console_unit(Unit::Kind::ConsoleOutput);
  if (unit < -32767 || unit > 32767) throw RunError(err::kBadUnit, Statement::Write, "");
  // A binding comes before the console: unit 6 opened on a file writes there, and only an unbound
  // 0 or 6 reaches the console.
  if (Unit* u = bound(unit)) return *u;
  if (unit == 0 || unit == 6) return console_unit(Unit::Kind::ConsoleOutput);
  open(unit, "");
  // Never null here, since open either binds the unit or throws.
  return *bound(unit);
}

Unit& Io::for_read(int unit) {
  end_if_interrupted();
  if (unit == kConsoleInput) return console_unit(Unit::Kind::ConsoleInput);
  if (unit < -32767 || unit > 32767) throw RunError(err::kBadUnit, Statement::Read, "");
  if (Unit* u = bound(unit)) return *u;
  if (unit == 0 || unit == 5) return console_unit(Unit::Kind::ConsoleInput);
  open(unit, "");
  return *bound(unit);
}

int Io::end_run() noexcept {
  if (ended_) return 0;
  // Set first, so the destructor's call after an explicit end does nothing.
  ended_ = true;
  int status = 0;
  for (auto& [number, unit] : units_) {
    // After the report of the run's end, if any: a file whose last records could not be
    // written is not left unmentioned.
    // A write given up at an interruption left the file without its last records too.
    if (const int e = unit->release(); e != 0 || unit->given_up()) {
      status = 1;
      try {
        const std::string why = unit->given_up() ? "a write that waited was given up at a further interruption"
                                                 : "F" + std::to_string(e) + " " + describe(e);
        const std::string line = "file " + unit->name() + " not completed: " + why + "\r\n";
        host::write_all(options_.error_fd, line.data(), line.size());
      } catch (...) {
      }
    }
  }
  units_.clear();
  console_.finish_line();
  return status;
}

int Io::end_after(std::string_view report, int status) noexcept {
  // The report goes out before the units are released, so lines about uncompleted files follow it.
  host::write_all(options_.error_fd, report.data(), report.size());
  end_run();
  return status;
}

int Io::fail(const RunError& e) noexcept {
  try {
    return end_after(report_text(e), 1);
  } catch (...) {
    // Without memory for the report the files are still released and the status stays 1.
    return end_after("", 1);
  }
}

int Io::refuse(std::string_view message) noexcept {
  try {
    return end_after(std::string(message) + '\n', 1);
  } catch (...) {
    return end_after("", 1);
  }
}

int Io::end_interrupted(const Interrupted& e) noexcept {
  try {
    return end_after(interruption_report(e.signal), interruption_status(e.signal));
  } catch (...) {
    return end_after("", interruption_status(e.signal));
  }
}

}  // namespace recio
