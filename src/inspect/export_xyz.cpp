// The snapshot as extended XYZ: one frame, a column of species, then positions, velocities,
// masses, charges and momenta as per-atom properties, the units in the comment line.
#include <cmath>
#include <cstdio>
#include <string>

#include "cli/whole_file.hpp"
#include "inspect/exports.hpp"
#include "snapshot/physical_units.hpp"
#include "snapshot/text_form.hpp"

namespace inspect {

namespace {

// The chemical symbols by atomic number: a central body whose charge is one of these numbers
// is shown as that element's nucleus, every other particle as the dummy species X.
constexpr const char* kElements[] = {
    "X",  "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};

}  // namespace

const char* xyz_species(const snapshot::Particle& p, bool central) {
  constexpr double kLast = sizeof kElements / sizeof kElements[0] - 1;
  if (central && p.charge >= 1.0 && p.charge <= kLast && p.charge == std::floor(p.charge)) {
    return kElements[static_cast<int>(p.charge)];
  }
  return "X";
}

XyzScales xyz_scales(const snapshot::PhysicalUnits& u) {
  if (!u.known) return {};
  return {u.metre / snapshot::codata::kAngstrom,
          u.speed * snapshot::codata::kFemtosecond / snapshot::codata::kAngstrom,
          u.kilogram / snapshot::codata::kDalton};
}

namespace {

// A text for a quoted value of the comment line: no quotes or line ends inside.
std::string quotable(const std::string& text) {
  std::string out;
  for (char c : snapshot::valid_utf8(text)) out += c == '"' ? '\'' : c;
  return out;
}

}  // namespace

std::string xyz_frame(const std::vector<snapshot::Particle>& particles, const snapshot::PhysicalUnits& u,
                      const std::string& source, const std::string& keys) {
  const auto [length, speed, mass] = xyz_scales(u);
  // ASE's unit of time, angstrom sqrt(Da / eV) by its own constants (CODATA 2014), in
  // femtoseconds: its momenta are in daltons times angstrom per that unit, so that its velocities
  // times its femtosecond are angstrom per femtosecond.
  constexpr double kAseDalton = 1.660539040e-27, kAseElectronVolt = 1.6021766208e-19;
  const double aseTime = u.known ? snapshot::codata::kAngstrom * std::sqrt(kAseDalton / kAseElectronVolt) /
                                       snapshot::codata::kFemtosecond
                                 : 1.0;
  std::string out = std::to_string(particles.size()) + "\n";
  out += "Properties=species:S:1:pos:R:3:velo:R:3:masses:R:1:charge:R:1:momenta:R:3 pbc=\"F F F\" units=\"";
  out += u.known ? "positions in angstrom, velocities in angstrom/fs, masses in Da, charges in e, momenta in "
                   "Da angstrom per ASE's time unit (10.1805 fs)"
                 : "the snapshot's: positions in lU, velocities in lU/tU, masses in mTot, charges in e, "
                   "momenta in mTot lU/tU";
  out += "\" source=\"" + quotable(source) + "\"" + keys + "\n";
  for (std::size_t k = 0; k < particles.size(); ++k) {
    const snapshot::Particle& p = particles[k];
    out += xyz_species(p, k == 0);
    const double m = p.mass * mass;
    const snapshot::Vec3 v = speed * p.vel;
    for (double x : {p.pos.x * length, p.pos.y * length, p.pos.z * length, v.x, v.y, v.z, m, p.charge,
                     m * v.x * aseTime, m * v.y * aseTime, m * v.z * aseTime}) {
      out += " " + snapshot::exact_real(x);
    }
    out += "\n";
  }
  return out;
}

std::optional<std::string> export_xyz(const std::string& file, const snapshot::Snapshot& snap,
                                      const snapshot::Diagnostics& d) {
  if (!d.finiteValues) {
    return std::string("the snapshot holds values that are not finite numbers or too large to work with");
  }
  const snapshot::PhysicalUnits& u = d.units;
  std::string keys;
  if (u.known) {
    keys = " lU_m=" + snapshot::exact_real(u.metre) + " tU_s=" + snapshot::exact_real(u.second) +
           " mTot_kg=" + snapshot::exact_real(u.kilogram) +
           " kinetic_energy_eV=" + snapshot::exact_real(u.electronvolts(d.kinetic)) +
           " coulomb_energy_eV=" + snapshot::exact_real(u.electronvolts(d.potential));
  }
  const std::string out =
      xyz_frame(snap.particles, u, "ringinspect " RINGINIT_VERSION ": " + snap.name, keys);
  if (auto problem = cli::write_whole_file(file, out, cli::Existing::replace)) {
    return file + ": " + problem->reason;
  }
  return std::nullopt;
}

}  // namespace inspect
