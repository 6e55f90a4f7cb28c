/*
 * Turns a stream of numbers into a Snapshot in one forward pass: the header, as many particle
 * records as it counts, the trailer, then a check that nothing follows. One item buffer serves
 * every read, and the take_ functions copy values out of it by position before the next read. A
 * record that does not fit ends the pass with a ReadError, while an unexpected value in a fixed
 * position is only noted as a stray.
 */
#include "inspect/snapshot_reader.hpp"

#include <fstream>

namespace inspect {

namespace {

// Bounds the stored details only: strayCount goes on counting past 20.
constexpr std::size_t kStraysKept = 20;

// The particle count is checked against this before anything is sized by it: a header with
// a wild count should give a message, not an attempt to allocate gigabytes.
constexpr std::int32_t kMostParticles = 50'000'000;

std::vector<ItemKind> header_kinds() {
  std::vector<ItemKind> kinds(kHeaderItems, ItemKind::real);
  // Item numbers count from 1, so item 20, the particle count, is kinds[19].
  for (int item : {18, 19, 20, 24}) kinds[item - 1] = ItemKind::integer;
  return kinds;
}

std::vector<ItemKind> trailer_kinds() {
  std::vector<ItemKind> kinds(kTrailerItems, ItemKind::integer);
  for (int item : {3, 4, 5}) kinds[item - 1] = ItemKind::real;
  return kinds;
}

// Records an item whose value differs from the one the writer always puts there.
void check_fixed(Snapshot& snap, const Item& item, const std::string& where, double expected) {
  // The comparison is exact, and NaN equals nothing, so it is recorded too. Integer items such as
  // header item 18 also come through here, which relies on the reader setting real for them.
  if (item.real == expected) return;
  ++snap.strayCount;
  if (snap.strays.size() < kStraysKept) {
    snap.strays.push_back(StrayValue{item.line, where, item.real, expected});
  }
}

void take_header(Snapshot& snap, const std::vector<Item>& items) {
  Header& h = snap.header;
  auto at = [&](int item) -> const Item& { return items[static_cast<std::size_t>(item - 1)]; };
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
  check_fixed(snap, at(18), "header item 18", 1.0);
  check_fixed(snap, at(19), "header item 19", 1.0);
  check_fixed(snap, at(21), "header item 21", 1.0);
  check_fixed(snap, at(22), "header item 22", 0.5);
  check_fixed(snap, at(23), "header item 23", 0.25);
}

Particle take_particle(Snapshot& snap, const std::vector<Item>& items, std::size_t number) {
  auto at = [&](int item) -> const Item& { return items[static_cast<std::size_t>(item - 1)]; };
  Particle p;
  p.mass = at(1).real;
  p.pos = {at(2).real, at(3).real, at(4).real};
  p.vel = {at(5).real, at(6).real, at(7).real};
  p.radius = at(14).real;
  p.charge = at(16).real;
  for (int item : {8, 9, 10, 11, 12, 13, 15}) {
    // Testing here first avoids building the label strings for seven items of every particle when
    // nothing is wrong.
    if (at(item).real != 0.0) {
      check_fixed(snap, at(item),
                  "particle " + std::to_string(number) + " item " + std::to_string(item), 0.0);
    }
  }
  return p;
}

void take_trailer(Snapshot& snap, const std::vector<Item>& items) {
  Trailer& t = snap.trailer;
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

}  // namespace

SnapshotOrError read_snapshot(std::istream& in, const std::string& name) {
  Snapshot snap;
  snap.name = name;
  RecordReader reader(in);
  std::vector<Item> items;

  if (auto error = reader.read("header record", header_kinds(), items)) return *error;
  take_header(snap, items);
  const Item& count = items[19];
  // Must come before the cast to size_t and the reserve: a count of -1 would turn into an enormous
  // size.
  if (snap.header.nP < 1 || snap.header.nP > kMostParticles) {
    return ReadError{count.line, "header item 20: the particle count " +
                                     std::to_string(snap.header.nP) + " is not between 1 and " +
                                     std::to_string(kMostParticles)};
  }

  const std::vector<ItemKind> particle_kinds(kParticleItems, ItemKind::real);
  auto nP = static_cast<std::size_t>(snap.header.nP);
  snap.particles.reserve(nP);
  for (std::size_t k = 1; k <= nP; ++k) {
    std::string record = "particle record " + std::to_string(k);
    if (auto error = reader.read(record, particle_kinds, items)) {
      // An integer where a particle record begins is most likely the trailer record.
      if (error->what.find(" item 1: expected a real, found the integer") != std::string::npos) {
        // With a header count of 10 and only 8 particles, the read fails at k = 9 and the hint
        // names particle 8. It depends on the wording of the reader's message; a change there
        // silently drops the hint.
        error->what += " (the header counts " + std::to_string(nP) +
                       " particles: is this the trailer record after particle " +
                       std::to_string(k - 1) + "?)";
      }
      return *error;
    }
    snap.particles.push_back(take_particle(snap, items, k));
  }

  if (auto error = reader.read("trailer record", trailer_kinds(), items)) {
    // The opposite mismatch: with too low a count, the next particle's first real stands where the
    // trailer needs an integer.
    if (error->what.find("expected an integer, found the real") != std::string::npos) {
      error->what += " (the header counts " + std::to_string(nP) +
                     " particles: are there more particle records?)";
    }
    return *error;
  }
  take_trailer(snap, items);
  // Leftover content fails the whole read, although the snapshot is already filled.
  if (auto error = reader.expect_end()) return *error;
  return snap;
}

SnapshotOrError read_snapshot_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadError{0, "cannot open the file"};
  return read_snapshot(in, path);
}

}  // namespace inspect
