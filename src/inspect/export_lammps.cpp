// The snapshot as a LAMMPS data file (atom_style charge) and an input script in lj units.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "cli/whole_file.hpp"
#include "inspect/exports.hpp"
#include "snapshot/text_form.hpp"

namespace inspect {

namespace {

// The most steps one run of LAMMPS takes (its `run N` is a 32-bit integer): the script's run of
// one orbit, its default, must not ask for more.
constexpr double kMostSteps = 2147483647.0;

// LAMMPS gives masses per atom type: one type per distinct mass, and no more types than this.
constexpr std::size_t kMostTypes = 1000;

// Seven significant digits, for figures that stand only in the script's comment lines. Numbers
// that LAMMPS computes with go through exact_real instead.
std::string shown(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

// The masses in order of first appearance, and each particle's type (from 1).
struct Types {
  // Type t has the mass masses[t - 1], and particle k has the type of[k]. Masses 0.5, 0.25, 0.25
  // give masses {0.5, 0.25} and of {1, 2, 2}.
  std::vector<double> masses;
  std::vector<std::size_t> of;
};

Types types_of(const snapshot::Snapshot& snap) {
  Types t;
  for (const snapshot::Particle& p : snap.particles) {
    auto at = std::find(t.masses.begin(), t.masses.end(), p.mass);
    if (at == t.masses.end()) {
      t.masses.push_back(p.mass);
      at = t.masses.end() - 1;
    }
    t.of.push_back(static_cast<std::size_t>(at - t.masses.begin()) + 1);
    if (t.masses.size() > kMostTypes) break;
  }
  return t;
}

// Twice the distance of the particle farthest from the centre of mass; 1 for a lone particle.
double system_size(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d) {
  double reach = 0.0;
  for (const snapshot::Particle& p : snap.particles) reach = std::max(reach, snapshot::norm(p.pos - d.frame.centre));
  return reach > 0.0 ? 2.0 * reach : 1.0;
}

// The shortest finite period of a circle, with its number; 0 when there is none.
std::pair<double, std::size_t> shortest_period(const snapshot::Diagnostics& d) {
  double shortest = 0.0;
  std::size_t circle = 0;
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    double p = d.circles[i].period;
    if (std::isfinite(p) && p > 0.0 && (circle == 0 || p < shortest)) {
      shortest = p;
      circle = i + 1;
    }
  }
  return {shortest, circle};
}

std::string data_file(const snapshot::Snapshot& snap, const Types& types, double size) {
  std::string out = "LAMMPS data file from ringinspect " RINGINIT_VERSION ": " +
                    snapshot::valid_utf8(snap.name) + ", " + std::to_string(snap.particles.size()) +
                    " particles; lj units, Coulomb coupling 1 (see in.ring)\n\n";
  out += std::to_string(snap.particles.size()) + " atoms\n";
  out += std::to_string(types.masses.size()) + " atom types\n\n";
  // The box holds the particles with a diameter of room on every side; the script lets it grow
  // with them but never shrink below this (a flat system keeps a thickness that parallel runs
  // can divide).
  const char* names[3][2] = {{"xlo", "xhi"}, {"ylo", "yhi"}, {"zlo", "zhi"}};
  snapshot::Vec3 low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
           std::numeric_limits<double>::infinity()};
  snapshot::Vec3 high = -1.0 * low;
  for (const snapshot::Particle& p : snap.particles) {
    low = {std::min(low.x, p.pos.x), std::min(low.y, p.pos.y), std::min(low.z, p.pos.z)};
    high = {std::max(high.x, p.pos.x), std::max(high.y, p.pos.y), std::max(high.z, p.pos.z)};
  }
  double lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
  for (int k = 0; k < 3; ++k) {
    out += snapshot::exact_real(lows[k] - size) + " " + snapshot::exact_real(highs[k] + size) + " " + names[k][0] + " " +
           names[k][1] + "\n";
  }
  out += "\nMasses\n\n";
  for (std::size_t t = 0; t < types.masses.size(); ++t) {
    std::size_t first = static_cast<std::size_t>(
        std::find(types.of.begin(), types.of.end(), t + 1) - types.of.begin());
    out += std::to_string(t + 1) + " " + snapshot::exact_real(types.masses[t]) +
           (first == 0 ? "  # the central body\n"
                       : "  # from particle " + std::to_string(first + 1) + " on\n");
  }
  out += "\nAtoms # charge\n\n";
  for (std::size_t k = 0; k < snap.particles.size(); ++k) {
    const snapshot::Particle& p = snap.particles[k];
    out += std::to_string(k + 1) + " " + std::to_string(types.of[k]) + " " + snapshot::exact_real(p.charge) + " " +
           snapshot::exact_real(p.pos.x) + " " + snapshot::exact_real(p.pos.y) + " " + snapshot::exact_real(p.pos.z) + "\n";
  }
  out += "\nVelocities\n\n";
  for (std::size_t k = 0; k < snap.particles.size(); ++k) {
    const snapshot::Particle& p = snap.particles[k];
    out += std::to_string(k + 1) + " " + snapshot::exact_real(p.vel.x) + " " + snapshot::exact_real(p.vel.y) + " " + snapshot::exact_real(p.vel.z) +
           "\n";
  }
  return out;
}

// The script, with each @NAME@ filled in by input_script().
constexpr const char* kScript = R"(# LAMMPS input for @SNAPSHOT@, written by ringinspect @VERSION@.
#
# lj units hold the snapshot's units as they are: lengths in lU, times in tU, masses in
# mTot, energies in mTot lU^2/tU^2, charges in elementary charges; the Coulomb energy of
# two charges at distance r is q_i q_j / r (qqr2e = 1 in lj units, dielectric 1).
@UNITS@# At the start: T = @T@, U = @U@,
#   E = T + U = @E@ (ringinspect)
#
# Run in this folder:  lmp -in in.ring
#                      mpirun -np 4 lmp -in in.ring
# Longer, with another step, more often:
#                      lmp -in in.ring -var orbits 10 -var dt 1e-4 -var frames 1000
# The energies go to the screen and log.lammps, the particles to @DUMP@
# (id type x y z vx vy vz element), `frames` times in a run, in lj units (lengths in lU,
# speeds in lU/tU), each with the element its type stands for (@ELEMENTS@ for types 1 on:
# the XYZ export's species), which ASE and OVITO read as the particle's kind.

variable        dt index @DT@
variable        orbits index 1
# the shortest circle period (circle @CIRCLE@), the unit of `orbits`
variable        period equal @PERIOD@
variable        steps equal round(v_orbits*v_period/v_dt)
# the energies and the particles this many times in a run
variable        frames index 100
variable        every equal ceil(v_steps/v_frames)

units           lj
atom_style      charge
# shrink-wrapped, never smaller than the box of the data file: the box follows the
# particles, none is ever lost
boundary        m m m
read_data       @DATA@

# Every pair at every distance: a cutoff @DIAMETERS@ times the system's diameter (@SIZE@),
# which no pair reaches, and a neighbour list of all pairs (nsq), rebuilt when a particle
# has moved half the skin (a tenth of the innermost circle's radius).
pair_style      coul/cut @CUTOFF@
pair_coeff      * *
neighbor        @SKIN@ nsq
neigh_modify    every 1 delay 0 check yes

fix             integrate all nve
timestep        ${dt}

thermo_style    custom step time pe ke etotal
thermo_modify   norm no format float %.16g
thermo          ${every}
dump            particles all custom ${every} @DUMP@ id type x y z vx vy vz element
dump_modify     particles sort id format float %.17g element @ELEMENTS@

run             ${steps}
)";

std::string input_script(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const Types& types,
                         double step, double period, std::size_t circle) {
  // Each type's element: that of its first particle, as the XYZ export names it.
  std::string elements;
  for (std::size_t t = 0; t < types.masses.size(); ++t) {
    const std::size_t first =
        static_cast<std::size_t>(std::find(types.of.begin(), types.of.end(), t + 1) - types.of.begin());
    elements += (t > 0 ? " " : "") + std::string(xyz_species(snap.particles[first], first == 0));
  }
  double size = system_size(snap, d);
  // The list is rebuilt when a particle has moved half the skin: a tenth of the innermost
  // circle's radius keeps that to every few dozen steps, and below the size of the parts into
  // which parallel runs divide the box, so that no particle leaves its part unseen.
  double inner = d.circles.empty() ? 0.0 : d.circles.front().radius;
  double skin = inner > 0.0 ? 0.1 * inner : 0.01 * size;
  std::string units;
  if (d.units.known) {
    units = "#   lU = " + shown(d.units.metre) + " m, tU = " + shown(d.units.second) +
            " s, mTot = " + shown(d.units.kilogram) +
            " kg, energy unit = " + shown(d.units.electronvolts(1.0)) + " eV\n";
  }
  const std::pair<const char*, std::string> fields[] = {{"@SNAPSHOT@", snapshot::valid_utf8(snap.name)},
                                                        {"@VERSION@", RINGINIT_VERSION},
                                                        {"@UNITS@", units},
                                                        {"@T@", snapshot::exact_real(d.kinetic)},
                                                        {"@U@", snapshot::exact_real(d.potential)},
                                                        {"@E@", snapshot::exact_real(d.kinetic + d.potential)},
                                                        {"@DUMP@", kLammpsDump},
                                                        {"@ELEMENTS@", elements},
                                                        {"@DT@", snapshot::exact_real(step)},
                                                        {"@CIRCLE@", std::to_string(circle)},
                                                        {"@PERIOD@", snapshot::exact_real(period)},
                                                        {"@DATA@", kLammpsData},
                                                        {"@DIAMETERS@", shown(kCutoffDiameters)},
                                                        {"@SIZE@", shown(size)},
                                                        {"@CUTOFF@", snapshot::exact_real(kCutoffDiameters * size)},
                                                        {"@SKIN@", snapshot::exact_real(skin)}};
  std::string out = kScript;
  for (const auto& [name, value] : fields) {
    for (std::size_t at = out.find(name); at != std::string::npos;
         at = out.find(name, at + value.size())) {
      out.replace(at, std::strlen(name), value);
    }
  }
  return out;
}

// Makes `folder` when it is missing; why not when it cannot be made or is not a folder.
std::optional<std::string> folder_ready(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::nullopt;
    return folder + " is not a folder";
  }
  if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(folder.c_str(), target.data(), target.size());
    target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return folder + " is a symbolic link to " + target + ", which does not exist";
  }
  if (::mkdir(folder.c_str(), 0777) != 0) return folder + ": " + std::strerror(errno);
  return std::nullopt;
}

}  // namespace

std::string lammps_data_path(const std::string& folder) { return folder + "/" + kLammpsData; }
std::string lammps_input_path(const std::string& folder) { return folder + "/" + kLammpsInput; }

std::optional<std::string> export_lammps(const std::string& folder, const snapshot::Snapshot& snap,
                                         const snapshot::Diagnostics& d, double step) {
  if (!d.finiteValues) {
    return std::string("the snapshot holds values that are not finite numbers or too large to work with");
  }
  if (snap.particles.empty()) return std::string("the snapshot holds no particle");
  for (std::size_t k = 0; k < snap.particles.size(); ++k) {
    if (!(snap.particles[k].mass > 0.0)) {
      return "particle " + std::to_string(k + 1) + " has the mass " + shown(snap.particles[k].mass) +
             ": LAMMPS integrates positive masses only";
    }
  }
  if (!d.forceRange.integrable()) return snapshot::force_range_text(d.forceRange);
  Types types = types_of(snap);
  if (types.masses.size() > kMostTypes) {
    return "more than " + std::to_string(kMostTypes) +
           " different masses: LAMMPS's atom_style charge gives masses per atom type";
  }
  auto [period, circle] = shortest_period(d);
  if (step <= 0.0) {
    if (circle == 0)
      return std::string("no circle has a period to take the time step from: give --step");
    step = period / kStepsPerPeriod;
  } else if (circle == 0) {
    period = step;  // `orbits` then counts steps
  } else if (step > period) {
    // A run of one orbit would take no step at all, and LAMMPS refuses a dump every 0 steps.
    return "--step " + shown(step) + " is longer than the shortest circle period " + shown(period) + " (circle " +
           std::to_string(circle) + "): a run of one orbit would take no step";
  } else if (std::round(period / step) > kMostSteps) {
    return "--step " + shown(step) + " makes a run of one orbit of circle " + std::to_string(circle) + " (" +
           shown(period) + " tU) longer than the 2147483647 steps LAMMPS runs at once";
  }
  if (auto problem = folder_ready(folder)) return problem;
  // The data file and the script that reads it change together or not at all: a script of
  // one model beside the data of another would integrate it with the wrong period and step.
  const std::string data = data_file(snap, types, system_size(snap, d));
  const std::string script = input_script(snap, d, types, step, period, circle);
  const std::vector<cli::GroupFile> files = {{lammps_data_path(folder), data}, {lammps_input_path(folder), script}};
  if (std::optional<cli::GroupError> failed = cli::write_together(files)) {
    return files[failed->file].path + ": " + failed->error.reason + " (neither file was changed)";
  }
  return std::nullopt;
}

}  // namespace inspect
