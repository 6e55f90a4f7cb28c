// Fuzz target: free-form input through a real file unit. The input is the file; it is read as
// the phase and radii files are, one statement of an integer and a real per record, until a
// run-time error ends the reading. Every error must be one that free-form input can report,
// a failed read must leave its variable as it was, and the reading must come to its end.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "recio/list_reader.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace {

bool allowed_error(int number) {
  switch (number) {
    case recio::err::kIntegerOverflow: case recio::err::kIntegerInvalid:
    case recio::err::kRealOverflow: case recio::err::kRealInvalid:
    case recio::err::kSecondHash: case recio::err::kBadBase:
    case recio::err::kReadAfterEnd: case recio::err::kEndOfFile:
    case recio::err::kZeroRepeat: case recio::err::kSecondRepeat:
    case recio::err::kCharacterConstant:
      return true;
    default:
      return false;
  }
}

std::string path;

void remove_file() { ::unlink(path.c_str()); }

// One file for every input, removed when the fuzzer ends.
const std::string& file_path() {
  if (path.empty()) {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(base) + "/ringinit-list-fuzz-" + std::to_string(::getpid()) + ".dat";
    std::atexit(remove_file);
  }
  return path;
}

void put_file(const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(file_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done <= 0) std::abort();
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  put_file(data, size);
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  recio::IoOptions options;
  options.input_fd = options.output_fd = options.error_fd = null_fd;
  {
    recio::Io io(options);
    io.open(2, file_path());
    // Every statement takes at least one record, so the file's records bound the statements.
    const std::size_t limit = size + 2;
    for (std::size_t statement = 0; statement < limit; ++statement) {
      std::int32_t circle = -99;
      double value = -99.5;
      try {
        recio::ListReader reader(io, 2);
        reader.integer(circle);
        try {
          reader.real(value);
        } catch (const recio::RunError&) {
          if (value != -99.5) std::abort();
          throw;
        }
        reader.finish();
      } catch (const recio::RunError& e) {
        if (e.statement != recio::Statement::Read || !allowed_error(e.number)) std::abort();
        break;
      }
      if (statement + 1 == limit) std::abort();  // never ran out of records
    }
    io.end_run();
  }
  ::close(null_fd);
  return 0;
}
