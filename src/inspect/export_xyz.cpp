// The snapshot as extended XYZ: one frame, a column of species, then positions, velocities,
// masses and charges as per-atom properties, the units in the comment line.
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

std::optional<std::string> export_xyz(const std::string& file, const snapshot::Snapshot& snap,
                                      const snapshot::Diagnostics& d) {
  if (!d.finiteValues) {
    return std::string("the snapshot holds values that are not finite numbers or too large to work with");
  }
  const snapshot::PhysicalUnits& u = d.units;
  const auto [length, speed, mass] = xyz_scales(u);
  std::string out = std::to_string(snap.particles.size()) + "\n";
  out += "Properties=species:S:1:pos:R:3:velo:R:3:masses:R:1:charge:R:1 pbc=\"F F F\" units=\"";
  out += u.known
             ? "positions in angstrom, velocities in angstrom/fs, masses in Da, charges in e"
             : "the snapshot's: positions in lU, velocities in lU/tU, masses in mTot, charges in e";
  out += "\" source=\"ringinspect " RINGINIT_VERSION ": " + quotable(snap.name) + "\"";
  if (u.known) {
    out += " lU_m=" + snapshot::exact_real(u.metre) + " tU_s=" + snapshot::exact_real(u.second) + " mTot_kg=" + snapshot::exact_real(u.kilogram) +
           " kinetic_energy_eV=" + snapshot::exact_real(u.electronvolts(d.kinetic)) +
           " coulomb_energy_eV=" + snapshot::exact_real(u.electronvolts(d.potential));
  }
  out += "\n";
  for (std::size_t k = 0; k < snap.particles.size(); ++k) {
    const snapshot::Particle& p = snap.particles[k];
    out += xyz_species(p, k == 0);
    for (double v : {p.pos.x * length, p.pos.y * length, p.pos.z * length, p.vel.x * speed,
                     p.vel.y * speed, p.vel.z * speed, p.mass * mass, p.charge}) {
      out += " " + snapshot::exact_real(v);
    }
    out += "\n";
  }
  if (auto problem = cli::write_whole_file(file, out, cli::Existing::replace)) {
    return file + ": " + problem->reason;
  }
  return std::nullopt;
}

}  // namespace inspect
