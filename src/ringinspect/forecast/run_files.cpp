/*
 * Writes a forecast's states back into copies of the snapshot's particles, either frame by frame
 * into a trajectory or once as an end state. Only positions and velocities are replaced. Both
 * files go through cli's whole-file writing and replace an existing one.
 */
#include "ringinspect/forecast/run_files.hpp"

#include "inspect/exports.hpp"
#include "snapshot/snapshot_writer.hpp"
#include "snapshot/text_form.hpp"

namespace ringinspect {

namespace {

// The positions and velocities of `s` into the particles, which keep the rest.
void take_state(std::vector<snapshot::Particle>& particles, const forecast::State& s) {
  // Particle k takes entry k, so the state must keep the snapshot's order; the shorter of the two
  // ends the loop.
  for (std::size_t k = 0; k < particles.size() && k < s.size(); ++k) {
    particles[k].pos = {s.x[k], s.y[k], s.z[k]};
    particles[k].vel = {s.vx[k], s.vy[k], s.vz[k]};
  }
}

}  // namespace

// The snapshot and the diagnostics are held by reference and must outlive this object; the
// particles are its own copy.
Trajectory::Trajectory(const std::string& path, const snapshot::Snapshot& snap, const snapshot::Diagnostics& d)
    : snap_(snap), d_(d), file_(path, cli::Existing::replace), particles_(snap.particles) {}

// The same particle buffer serves each frame. Femtoseconds are added only where the units are
// known.
void Trajectory::add(const forecast::Sample& sample) {
  take_state(particles_, sample.state);
  std::string keys = " time_tU=" + snapshot::exact_real(sample.t);
  if (d_.units.known) keys += " time_fs=" + snapshot::exact_real(d_.units.femtoseconds(sample.t));
  file_.write(
      inspect::xyz_frame(particles_, d_.units, "ringinspect " RINGINIT_VERSION " forecast: " + snap_.name, keys));
}

// Call it once, after the last add().
std::optional<std::string> Trajectory::commit() {
  if (auto problem = file_.commit()) return problem->reason;
  return std::nullopt;
}

snapshot::Snapshot end_state(const snapshot::Snapshot& snap, const forecast::Forecast& f) {
  snapshot::Snapshot end;
  end.name = snap.name;
  end.header = snap.header;
  end.trailer = snap.trailer;
  end.particles = snap.particles;
  take_state(end.particles, f.end);
  return end;
}

std::optional<std::string> write_end_state(const std::string& path, const snapshot::Snapshot& snap,
                                           const forecast::Forecast& f) {
  if (auto problem = cli::write_whole_file(path, snapshot::snapshot_text(end_state(snap, f)), cli::Existing::replace)) {
    return problem->reason;
  }
  return std::nullopt;
}

}  // namespace ringinspect
