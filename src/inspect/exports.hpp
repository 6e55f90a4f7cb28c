#pragma once
// The snapshot for other programs: a LAMMPS data file and input script that integrate it as it
// stands, and an extended XYZ file for ASE, OVITO and other viewers. Every file is written
// whole (see cli/whole_file.hpp), never over the snapshot.
//
// LAMMPS: in its lj units the snapshot's units hold unchanged (lengths in lU, times in tU,
// masses in mTot, energies in mTot lU^2 / tU^2), and with charges in elementary charges the
// Coulomb energy of a pair is q_i q_j / r, the coupling 1 of the snapshot. The script keeps
// every pair at every distance (a cutoff far beyond any distance a run reaches, a neighbour
// list of all pairs) and shrink-wraps the box round the particles, so none is ever lost.
#include <optional>
#include <string>
#include <vector>

#include "snapshot/diagnostics.hpp"
#include "snapshot/physical_units.hpp"
#include "snapshot/snapshot.hpp"

namespace inspect {

// The default time step of the LAMMPS script: this fraction of the shortest circle period.
inline constexpr int kStepsPerPeriod = 2000;
// The names the LAMMPS export writes in its folder, and the dump its script writes there.
inline constexpr const char* kLammpsData = "ring.data";
inline constexpr const char* kLammpsInput = "in.ring";
inline constexpr const char* kLammpsDump = "ring.dump";
// The pair cutoff, in diameters of the snapshot (twice the distance of the particle farthest
// from the centre of mass).
inline constexpr double kCutoffDiameters = 1e6;

// What became of an export that was asked for.
struct ExportOutcome {
  std::string format;              // "lammps" or "xyz"
  std::vector<std::string> files;  // the files it writes
  bool written = false;
  std::string error;  // when not written
};

// The files the export writes: for lammps the data file and the script in the folder `target`,
// for xyz the file `target` itself.
std::string lammps_data_path(const std::string& folder);
std::string lammps_input_path(const std::string& folder);

// Writes the data file and the input script into `folder` (made when missing); `step` in tU,
// 0 for 1 / kStepsPerPeriod of the shortest circle period. Nothing when written, otherwise why
// not.
std::optional<std::string> export_lammps(const std::string& folder, const snapshot::Snapshot& snap,
                                         const snapshot::Diagnostics& d, double step);

// The species of a particle as the XYZ export names it: the central body (`central`) whose
// charge is a whole number from 1 to 118 as that element's nucleus, every other particle as the
// dummy species X.
const char* xyz_species(const snapshot::Particle& p, bool central);

// The scales of the XYZ export: its units of length, speed and mass in the snapshot's units.
// Angstrom, angstrom per femtosecond and daltons when the scales are known, otherwise 1.
struct XyzScales {
  double length = 1.0, speed = 1.0, mass = 1.0;
};
XyzScales xyz_scales(const snapshot::PhysicalUnits& u);

// Writes the snapshot as extended XYZ: species, positions, velocities, masses and charges, in
// angstrom, angstrom per femtosecond, daltons and elementary charges when the trailer gives the
// physical scales, otherwise in the snapshot's own units (the comment line says which), and
// the momenta m v in daltons times angstrom per ASE's unit of time (angstrom sqrt(Da / eV) by
// ASE's constants, 10.1805 fs), from which ASE takes the velocities (atoms.get_velocities()).
std::optional<std::string> export_xyz(const std::string& file, const snapshot::Snapshot& snap,
                                      const snapshot::Diagnostics& d);

// One frame of extended XYZ as export_xyz writes it, for `particles` (the central body first)
// in the units `u` gives; `keys` are more key=value pairs for the comment line (" time_tU=2").
// Every writer of extended XYZ frames writes them with this one.
std::string xyz_frame(const std::vector<snapshot::Particle>& particles, const snapshot::PhysicalUnits& u,
                      const std::string& source, const std::string& keys);

}  // namespace inspect
