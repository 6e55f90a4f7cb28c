/*
 * Turns the text of a snapshot, from a stream, a path or an open descriptor, into a Snapshot or a
 * ReadError. The entry points meet in read_guarded and read_records, which takes the header first
 * because its particle count decides how many records come before the trailer. Odd values,
 * non-finite or different from the writer's constants, are noted in the Snapshot without stopping
 * the reading; a broken layout, an impossible count or a lack of memory does stop it. For
 * descriptors, FileBuffer keeps the system's error so that the message can quote it.
 */
#include "snapshot/snapshot_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <istream>
#include <new>
#include <streambuf>
#include <utility>

namespace snapshot {

namespace {

// Applies to nonFinite and strays separately: the 21st finding still raises its count but adds no
// entry, so a badly damaged file cannot fill memory with notes.
constexpr std::size_t kNotesKept = 20;

// A count no snapshot comes near; checked before the file size is even looked at.
constexpr std::int32_t kMostParticles = 50'000'000;

// Without a known file size (a pipe, a device) no more than this is taken ahead of reading.
constexpr std::size_t kUnsizedReserve = 1 << 16;

// How often, in particle records, the caller hears how far the reading has come.
constexpr std::size_t kProgressStride = 4096;

// Item numbers are 1-based, as in the messages, so item 20 is index 19.
std::vector<ItemKind> header_kinds() {
  std::vector<ItemKind> kinds(kHeaderItems, ItemKind::real);
  for (int item : {18, 19, 20, 24}) kinds[item - 1] = ItemKind::integer;
  return kinds;
}

std::vector<ItemKind> trailer_kinds() {
  std::vector<ItemKind> kinds(kTrailerItems, ItemKind::integer);
  for (int item : {3, 4, 5}) kinds[item - 1] = ItemKind::real;
  return kinds;
}

// Notes an item that holds no finite number. Returns true when it was one.
bool note_non_finite(Snapshot& snap, const Item& item, const std::string& where) {
  if (std::isfinite(item.real)) return false;
  ++snap.nonFiniteCount;
  if (snap.nonFinite.size() < kNotesKept) {
    snap.nonFinite.push_back(NonFiniteValue{item.line, where, item.real});
  }
  return true;
}

// Records an item whose value differs from the one the writer always puts there.
void check_fixed(Snapshot& snap, const Item& item, const std::string& where, double expected) {
  // A NaN or an infinity is left to note_non_finite; without this test one bad item would land in
  // both lists. A negative zero equals 0.0 and passes.
  if (item.real == expected || !std::isfinite(item.real)) return;
  ++snap.strayCount;
  if (snap.strays.size() < kNotesKept) {
    snap.strays.push_back(StrayValue{item.line, where, item.real, expected});
  }
}

void take_header(Snapshot& snap, const std::vector<Item>& items) {
  Header& h = snap.header;
  auto at = [&](int item) -> const Item& { return items[static_cast<std::size_t>(item - 1)]; };
  for (int item = 1; item <= kHeaderItems; ++item) {
    note_non_finite(snap, at(item), "header item " + std::to_string(item));
  }
  h.mMax = at(2).real;
  h.P = {at(5).real, at(6).real, at(7).real};
  h.L = {at(8).real, at(9).real, at(10).real};
  h.hdrValue = at(17).real;
  h.nP = at(20).integer;
  h.nCube = at(24).integer;
  h.kD = at(25).real;
  for (int item : {1, 3, 4, 11, 12, 13, 14, 15, 16}) {
    check_fixed(snap, at(item), "header item " + std::to_string(item), 0.0);
  }
  // Items 18 and 19 are integers but are compared through item.real, so the record reader has to
  // set that field for integers too.
  check_fixed(snap, at(18), "header item 18", 1.0);
  check_fixed(snap, at(19), "header item 19", 1.0);
  check_fixed(snap, at(21), "header item 21", 1.0);
  check_fixed(snap, at(22), "header item 22", 0.5);
  check_fixed(snap, at(23), "header item 23", 0.25);
}

Particle take_particle(Snapshot& snap, const std::vector<Item>& items, std::size_t number) {
  auto at = [&](int item) -> const Item& { return items[static_cast<std::size_t>(item - 1)]; };
  auto where = [&](int item) {
    return "particle " + std::to_string(number) + " item " + std::to_string(item);
  };
  bool clean = true;
  for (int item = 1; item <= kParticleItems; ++item) {
    // Finiteness is tested first so that where() builds its text just for a bad item, not sixteen
    // times for each particle. note_non_finite then returns true, which turns `clean` false and
    // keeps it so.
    if (!std::isfinite(at(item).real)) clean = !note_non_finite(snap, at(item), where(item)) && clean;
  }
  // Counts the particle once however many of its items are bad: three NaN items add 3 to
  // nonFiniteCount and 1 here.
  if (!clean) ++snap.nonFiniteParticles;
  Particle p;
  p.mass = at(1).real;
  p.pos = {at(2).real, at(3).real, at(4).real};
  p.vel = {at(5).real, at(6).real, at(7).real};
  p.radius = at(14).real;
  p.charge = at(16).real;
  for (int item : {8, 9, 10, 11, 12, 13, 15}) {
    if (at(item).real != 0.0) check_fixed(snap, at(item), where(item), 0.0);
  }
  return p;
}

void take_trailer(Snapshot& snap, const std::vector<Item>& items) {
  Trailer& t = snap.trailer;
  for (int item : {3, 4, 5}) {
    note_non_finite(snap, items[static_cast<std::size_t>(item - 1)],
                    "trailer item " + std::to_string(item));
  }
  t.trlValue = items[0].integer;
  t.nP = items[1].integer;
  t.mTot = items[2].real;
  t.lU = items[3].real;
  t.vInv = items[4].real;
  for (int item = 6; item <= kTrailerItems; ++item) {
    check_fixed(snap, items[static_cast<std::size_t>(item - 1)],
                "trailer item " + std::to_string(item), 0.0);
  }
}

std::string count_text(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The particle count of the header, checked against what the file can hold.
std::optional<ReadError> check_count(std::int32_t nP, long line,
                                     std::optional<std::uint64_t> fileBytes) {
  if (nP < 1 || nP > kMostParticles) {
    return ReadError{line, "header item 20: the particle count " + std::to_string(nP) +
                               " is not between 1 and " + std::to_string(kMostParticles)};
  }
  if (fileBytes) {
    // Header and trailer are not deducted, so this is an upper bound, not an exact fit: 4800 bytes
    // have room for 100 records, and a count of 101 is refused before any memory is reserved for
    // it.
    std::uint64_t room = *fileBytes / kLeastParticleBytes;
    if (static_cast<std::uint64_t>(nP) > room) {
      return ReadError{line, "header item 20: the particle count " + std::to_string(nP) +
                                 " is more than a file of " +
                                 count_text(*fileBytes, "byte", "bytes") + " can hold (at most " +
                                 count_text(room, "particle record", "particle records") + ")"};
    }
  }
  return std::nullopt;
}

SnapshotOrError read_records(std::istream& in, const std::string& name,
                             std::optional<std::uint64_t> fileBytes,
                             const ReadProgress& progress,
                             const std::function<std::string()>& failure) {
  Snapshot snap;
  snap.name = name;
  RecordReader reader(in, failure);
  // One buffer serves all the records, so whatever is needed from a record, its line numbers
  // included, must be taken before the next read.
  std::vector<Item> items;

  if (auto error = reader.read("header record", header_kinds(), items)) return *error;
  take_header(snap, items);
  if (auto error = check_count(snap.header.nP, items[19].line, fileBytes)) return *error;

  const std::vector<ItemKind> particle_kinds(kParticleItems, ItemKind::real);
  auto nP = static_cast<std::size_t>(snap.header.nP);
  try {
    // With a known size, check_count has already tied nP to it, so all the room is taken at once.
    // From a pipe, a header claiming 50,000,000 particles gets room for 65,536, and the vector
    // grows only as records really arrive.
    snap.particles.reserve(fileBytes ? nP : std::min(nP, kUnsizedReserve));
  } catch (const std::bad_alloc&) {
    return ReadError{items[19].line, "not enough memory for the " + std::to_string(nP) +
                                         " particles that header item 20 counts"};
  }
  std::string record;
  for (std::size_t k = 1; k <= nP; ++k) {
    record = "particle record ";
    record += std::to_string(k);
    if (auto error = reader.read(record, particle_kinds, items)) {
      // An integer where a particle record begins is most likely the trailer record.
      if (error->what.find(" item 1: expected a real, found the integer") != std::string::npos) {
        // If the header counts 100 particles and the file holds 90, the read for k = 91 meets the
        // trailer's leading integer and the hint names particle 90. The match rests on the wording
        // of RecordReader's messages: change that, and the hint silently disappears.
        error->what += " (the header counts " + std::to_string(nP) +
                       " particles: is this the trailer record after particle " +
                       std::to_string(k - 1) + "?)";
      }
      return *error;
    }
    try {
      snap.particles.push_back(take_particle(snap, items, k));
    } catch (const std::bad_alloc&) {
      return ReadError{reader.line(), "not enough memory to hold particle " + std::to_string(k) +
                                          " of " + std::to_string(nP)};
    }
    // Calling an empty std::function would throw, hence the first test. With 10,000 particles the
    // caller hears after 4096 and 8192; with fewer than 4096, not at all.
    if (progress && k % kProgressStride == 0) progress(reader.bytes());
  }

  if (auto error = reader.read("trailer record", trailer_kinds(), items)) {
    // The opposite mismatch: the header counts 90, the file holds 100, and the trailer read meets
    // the real mass of particle 91.
    if (error->what.find("expected an integer, found the real") != std::string::npos) {
      error->what += " (the header counts " + std::to_string(nP) +
                     " particles: are there more particle records?)";
    }
    return *error;
  }
  take_trailer(snap, items);
  if (auto error = reader.expect_end()) return *error;
  return snap;
}

SnapshotOrError read_guarded(std::istream& in, const std::string& name,
                             std::optional<std::uint64_t> fileBytes, const ReadProgress& progress,
                             const std::function<std::string()>& failure) {
  try {
    return read_records(in, name, fileBytes, progress, failure);
  } catch (const std::bad_alloc&) {
    return ReadError{0, "not enough memory to read the file"};
  }
}

// A file read straight through its descriptor, so that a failed read keeps the system's
// reason (an input/output error of the device, a file that is not readable): the stream goes
// bad, and the reason is kept for the message.
class FileBuffer : public std::streambuf {
 public:
  // `owned`: the descriptor is closed with the buffer.
  FileBuffer(int fd, bool owned) : fd_(fd), owned_(owned), buffer_(1 << 16) {}
  ~FileBuffer() override {
    if (owned_) ::close(fd_);
  }
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  int error() const { return error_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ssize_t n = -1;
    do {
      // A signal can interrupt the call before any data arrives; trying again keeps that from
      // being reported as a read error.
      n = ::read(fd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      error_ = errno;
      // The stream catches this and marks itself bad.
      throw std::ios_base::failure(std::strerror(error_));
    }
    if (n == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_;
  bool owned_;
  std::vector<char> buffer_;
  int error_ = 0;
};

}  // namespace

SnapshotOrError read_snapshot(std::istream& in, const std::string& name,
                              std::optional<std::uint64_t> fileBytes,
                              const ReadProgress& progress) {
  return read_guarded(in, name, fileBytes, progress, {});
}

namespace {

// Reads the snapshot from the open descriptor `fd`, closing it when `owned`.
SnapshotOrError read_descriptor(int fd, bool owned, const std::string& name,
                                const ReadProgress& progress, std::uint64_t* fileBytes) {
  std::optional<std::uint64_t> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      // No FileBuffer exists yet to close the descriptor, so this early return has to do it.
      if (owned) ::close(fd);
      return ReadError{0, "this is a folder, not a file"};
    }
    if (S_ISREG(st.st_mode)) {
      // What is left to read from where the descriptor stands.
      const off_t at = ::lseek(fd, 0, SEEK_CUR);
      // A descriptor at byte 200 of a 1000-byte file leaves 800. If lseek fails it gives -1, and
      // the whole size is used.
      bytes = static_cast<std::uint64_t>(st.st_size - (at > 0 && at <= st.st_size ? at : 0));
    }
  }
  if (fileBytes) *fileBytes = bytes.value_or(0);
  // Declared before the stream, so it outlives it, and the lambda's reference holds for the whole
  // call. From here on its destructor closes an owned descriptor on every way out, exceptions
  // included.
  FileBuffer buffer(fd, owned);
  std::istream in(&buffer);
  return read_guarded(in, name, bytes, progress,
                      [&buffer] { return std::string(std::strerror(buffer.error())); });
}

}  // namespace

SnapshotOrError read_snapshot_file(const std::string& path, const ReadProgress& progress,
                                   std::uint64_t* fileBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadError{0, std::string("cannot open the file: ") + std::strerror(errno)};
  return read_descriptor(fd, true, path, progress, fileBytes);
}

SnapshotOrError read_snapshot_descriptor(int fd, const std::string& name,
                                         const ReadProgress& progress, std::uint64_t* fileBytes) {
  // The buffer reads ahead in blocks, so after an error the caller's descriptor may stand well
  // past the last item parsed.
  return read_descriptor(fd, false, name, progress, fileBytes);
}

}  // namespace snapshot
