/*
 * Builds the whole text in one string: a first pass over the particles finds the largest mass and
 * the momentum sums, then header, particle records and trailer are appended. A Record adds blanks
 * and line ends as items arrive and finishes a partial line in its destructor, so the scope of the
 * object decides where its record ends.
 */
#include "snapshot/snapshot_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace snapshot {

namespace {

// The items of one record, three to a line.
class Record {
 public:
  explicit Record(std::string& out) : out_(out) {}
  ~Record() {
    // The 25 header items make eight full lines and one with a single item, which is ended here; a
    // record that fills its last line gets no blank line after it.
    if (items_ % 3 != 0) out_ += "\r\n";
  }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  void real(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.16E", v);
    put(buf);
  }
  void integer(std::int64_t v) { put(std::to_string(v)); }

 private:
  void put(const std::string& item) {
    out_ += (items_ % 3 == 0 ? "" : " ") + item;
    if (++items_ % 3 == 0) out_ += "\r\n";
  }
  std::string& out_;
  int items_ = 0;
};

}  // namespace

std::string snapshot_text(const Snapshot& snap) {
  const std::int64_t n = static_cast<std::int64_t>(snap.particles.size());
  Sum3 momentum, spin;
  double largest = 0.0;
  for (const Particle& p : snap.particles) {
    momentum.add(p.mass, p.vel);
    spin.add(p.mass, cross(p.pos, p.vel));
    largest = std::max(largest, p.mass);
  }
  const Vec3 P = momentum.value(), L = spin.value();
  std::string out;
  {
    Record header(out);
    // The order must match the item numbers in take_header: the largest mass is item 2, P items 5
    // to 7, L items 8 to 10 and hdrValue item 17.
    for (double v : {0.0, largest, 0.0, 0.0, P.x, P.y, P.z, L.x, L.y, L.z, 0.0, 0.0, 0.0, 0.0, 0.0,
                     0.0, snap.header.hdrValue}) {
      header.real(v);
    }
    header.integer(1);
    header.integer(1);
    header.integer(n);
    for (double v : {1.0, 0.5, 0.25}) header.real(v);
    header.integer(cube_count(static_cast<std::int32_t>(n)));
    header.real(snap.header.kD);
  }
  for (const Particle& p : snap.particles) {
    Record record(out);
    for (double v : {p.mass, p.pos.x, p.pos.y, p.pos.z, p.vel.x, p.vel.y, p.vel.z, 0.0, 0.0, 0.0,
                     0.0, 0.0, 0.0, p.radius, 0.0, p.charge}) {
      record.real(v);
    }
  }
  {
    Record trailer(out);
    trailer.integer(snap.trailer.trlValue);
    trailer.integer(n);
    for (double v : {snap.trailer.mTot, snap.trailer.lU, snap.trailer.vInv}) trailer.real(v);
    for (int i = 0; i < 11; ++i) trailer.integer(0);
  }
  return out;
}

}  // namespace snapshot
