// The snapshot file: a header with the system totals and fixed settings, one record per
// particle in particle order, and a trailer with the scales of the units.
#include "formats/snapshot.hpp"

#include <cstdint>
#include <limits>
#include <string_view>

#include "formats/files.hpp"
#include "model/power.hpp"
#include "recio/list_writer.hpp"
#include "recio/units.hpp"

namespace formats {

namespace {

// One free-form statement whose records go to a sink instead of a unit.
class SinkStatement {
 public:
  explicit SinkStatement(recio::RecordSink& sink) : layout_(&sink) {}
  SinkStatement& integer(std::int32_t v) {
    layout_.integer(v);
    return *this;
  }
  SinkStatement& real(double v) {
    layout_.real(v);
    return *this;
  }
  void finish() { layout_.finish(); }

 private:
  recio::ListLayout layout_;
};

// Each record below is one statement `w`: a recio::ListWriter on unit 5 or a SinkStatement.
template <typename Statement>
void write_header(Statement&& w, const model::ModelState& s, int n_cube) {
  w.real(0.0).real(s.mMax).real(0.0).real(0.0);
  w.real(s.P[0]).real(s.P[1]).real(s.P[2]);
  w.real(s.L[0]).real(s.L[1]).real(s.L[2]);
  for (int i = 0; i < 6; ++i) w.real(0.0);
  w.real(s.par.hdrValue);
  w.integer(1).integer(1).integer(s.nP);
  w.real(1.0).real(0.5).real(0.25);
  w.integer(n_cube);
  w.real(s.par.kD);
  w.finish();
}

// Items 8 to 13 and 15 of a particle record are fields the integrator fills later; they are
// written as 0.0.
template <typename Statement>
void write_particle(Statement&& w, const model::ModelState& s, std::int64_t k) {
  const model::Vec3& x = s.xc(k);
  const model::Vec3& v = s.vc(k);
  w.real(s.mass(k));
  w.real(x[0]).real(x[1]).real(x[2]);
  w.real(v[0]).real(v[1]).real(v[2]);
  w.real(0.0).real(0.0).real(0.0);
  w.real(0.0).real(0.0).real(0.0);
  w.real(s.rad(k));
  w.real(0.0);
  w.real(s.chg(k));
  w.finish();
}

template <typename Statement>
void write_trailer(Statement&& w, const model::ModelState& s) {
  w.integer(s.par.trlValue).integer(s.nP);
  w.real(s.mTot).real(s.lU).real(s.vInv);
  for (int i = 0; i < 11; ++i) w.integer(0);
  w.finish();
}

// nCube of the header: nearest_cube_root of nP + 1, in 32-bit arithmetic that wraps instead of
// overflowing.
int header_cube(const model::ModelState& s) {
  return nearest_cube_root(static_cast<std::int32_t>(static_cast<std::uint32_t>(s.nP) + 1u));
}

}  // namespace

int nearest_cube_root(int n) {
  const double x = model::cube_root_power(static_cast<double>(n));
  // The power of a negative count is not a number: with the traps on, that invalid operation
  // has ended the run inside the power. Without them the conversion must still be defined, and
  // gives what the processor's own conversion of a NaN gives.
  if (x != x) return std::numeric_limits<int>::min();
  return static_cast<int>(x >= 0.0 ? x + 0.5 : x - 0.5);
}

void write_snapshot(recio::Io& io, const model::ModelState& s) {
  write_snapshot(io, s, std::string_view(s.par.snapFile.data(), s.par.snapFile.size()));
}

void write_snapshot(recio::Io& io, const model::ModelState& s, std::string_view name) {
  const int n_cube = header_cube(s);
  io.open(kSnapshotUnit, name);
  write_header(recio::ListWriter(io, kSnapshotUnit), s, n_cube);
  for (std::int64_t k = 1; k <= s.nP; ++k) write_particle(recio::ListWriter(io, kSnapshotUnit), s, k);
  write_trailer(recio::ListWriter(io, kSnapshotUnit), s);
  io.close(kSnapshotUnit);
}

void snapshot_records(recio::RecordSink& sink, const model::ModelState& s) {
  write_header(SinkStatement(sink), s, header_cube(s));
  for (std::int64_t k = 1; k <= s.nP; ++k) write_particle(SinkStatement(sink), s, k);
  write_trailer(SinkStatement(sink), s);
}

}  // namespace formats
