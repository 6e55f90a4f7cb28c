#pragma once
// The snapshot file: the state of every particle for a time-integration program.
#include <string_view>

#include "model/state.hpp"

namespace recio {
class Io;
class RecordSink;
}

namespace formats {

// Writes the snapshot file on unit 5: header, one record per particle, trailer. The file is
// record 20's, or `name`.
void write_snapshot(recio::Io& io, const model::ModelState& s);
void write_snapshot(recio::Io& io, const model::ModelState& s, std::string_view name);

// The same records, each handed to `sink` as it is finished (without its line end), for a
// snapshot written elsewhere than on a unit of the run: the file holds each record followed by
// a carriage return and a line feed.
void snapshot_records(recio::RecordSink& sink, const model::ModelState& s);

// Nearest integer to the cube root of n (the power with exponent `third`), as the header has it.
int nearest_cube_root(int n);

}  // namespace formats
