#pragma once
// Reads a snapshot file: the header record, one record per particle, the trailer record.
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <variant>

#include "snapshot/record_reader.hpp"
#include "snapshot/snapshot.hpp"

namespace snapshot {

using SnapshotOrError = std::variant<Snapshot, ReadError>;

// Told the bytes read so far, now and then while the particle records are read.
using ReadProgress = std::function<void(std::uint64_t bytes)>;

// The fewest bytes a particle record can take: sixteen items of two characters ("0." or
// ".5"), fifteen blanks between them and a line end. A file of S bytes cannot hold more than
// S / kLeastParticleBytes particle records, whatever its header says.
inline constexpr std::uint64_t kLeastParticleBytes = 16 * 2 + 15 + 1;

// `name` is kept in the snapshot for messages. `fileBytes`, when known, bounds the particle
// count the header may claim; memory for the particles is taken only as far as the file can
// fill it, and running out of memory is a ReadError, not an exception.
SnapshotOrError read_snapshot(std::istream& in, const std::string& name,
                              std::optional<std::uint64_t> fileBytes = std::nullopt,
                              const ReadProgress& progress = {});

// Opens and reads the file at `path`; a file that cannot be opened is a ReadError at line 0.
// `fileBytes` receives the size of a regular file (0 for anything else).
SnapshotOrError read_snapshot_file(const std::string& path, const ReadProgress& progress = {},
                                   std::uint64_t* fileBytes = nullptr);

// Reads from the open descriptor `fd` (standard input: 0) from where it stands, which stays
// open; `name` is the snapshot's name for messages. `fileBytes` as above: for a regular file,
// what is left of it.
SnapshotOrError read_snapshot_descriptor(int fd, const std::string& name,
                                         const ReadProgress& progress = {},
                                         std::uint64_t* fileBytes = nullptr);

}  // namespace snapshot
