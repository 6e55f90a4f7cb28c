#pragma once
// Reads a snapshot file: the header record, one record per particle, the trailer record.
#include <istream>
#include <string>
#include <variant>

#include "inspect/record_reader.hpp"
#include "inspect/snapshot.hpp"

namespace inspect {

using SnapshotOrError = std::variant<Snapshot, ReadError>;

// `name` is kept in the snapshot for messages.
SnapshotOrError read_snapshot(std::istream& in, const std::string& name);

// Opens and reads the file at `path`; a file that cannot be opened is a ReadError at line 0.
SnapshotOrError read_snapshot_file(const std::string& path);

}  // namespace inspect
