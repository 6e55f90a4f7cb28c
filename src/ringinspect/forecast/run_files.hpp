#pragma once
// The files a forecast writes for other programs: its trajectory, the particles at every
// sample as frames of extended XYZ (the writer, units, species and velocities of
// --export xyz), and its end state, the last state as a snapshot in ringinit's layout, which
// another integrator, or ringinspect itself, takes up. Each is written whole or not at all.
#include <optional>
#include <string>
#include <vector>

#include "cli/whole_file.hpp"
#include "forecast/forecast.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace ringinspect {

class Trajectory {
 public:
  // Starts the file `path`; frames are appended as the forecast hands its samples on.
  Trajectory(const std::string& path, const snapshot::Snapshot& snap, const snapshot::Diagnostics& d);
  void add(const forecast::Sample& sample);
  // Puts the file in its place; why not, if it could not be written.
  std::optional<std::string> commit();

 private:
  const snapshot::Snapshot& snap_;
  const snapshot::Diagnostics& d_;
  cli::WholeFile file_;
  std::vector<snapshot::Particle> particles_;
};

// The snapshot `snap` with the positions and velocities of the forecast's last state.
snapshot::Snapshot end_state(const snapshot::Snapshot& snap, const forecast::Forecast& f);

// Writes end_state(snap, f) to `path`; why not, if it could not be written.
std::optional<std::string> write_end_state(const std::string& path, const snapshot::Snapshot& snap,
                                           const forecast::Forecast& f);

}  // namespace ringinspect
