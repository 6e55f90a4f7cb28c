/*
 * Formats energies, scales and per-circle results for a text table and for CSV rows. The numbers
 * come from the diagnostics in the snapshot's own units, and PhysicalUnits converts them; its
 * known flag decides whether converted values appear at all. The table writers then drop those
 * columns or lines, while the CSV functions keep every column and put NaN in it, so rows stay
 * aligned with the header. One set of lines explaining the removal energy serves both the table
 * and removal_rule.
 */
#include "inspect/physical_report.hpp"
#include "snapshot/text_form.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace inspect {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The pattern must take exactly one double. Output beyond 63 characters would be cut off, but the
// patterns used here stay well below that.
std::string printed(const char* pattern, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, v);
  return buf;
}

// The value where the table always had it, then in eV and hartree in columns of their own.
void energy_line(std::ostream& out, const char* label, double e, const snapshot::PhysicalUnits& u) {
  std::string l = label;
  // Pads the label to 24 characters so the values line up; a longer label would be cut.
  l.resize(24, ' ');
  std::string value = printed("%.15e", e);
  out << "  " << l << value;
  if (u.known) {
    // A value such as 1.500000000000000e+00 has 21 characters and gets one blank, a negative one
    // has 22 and gets none. The test matters because a three-digit exponent can give 23, and the
    // unsigned subtraction would wrap to a huge count.
    out << std::string(value.size() < 22 ? 22 - value.size() : 0, ' ')
        << snapshot::padded(printed("%#.7g", u.electronvolts(e)), 14) << " eV"
        << snapshot::padded(printed("%#.7g", u.hartrees(e)), 14) << " hartree";
  }
  out << '\n';
}

// What the removal energy is, in lines for the table. It is not what ringmodel calls "bound"
// (the net pull on the circle's charges points inward, the balance exists at t = 0): a circle
// bound in that sense may have a negative removal energy, and ringmodel says the same of it.
constexpr const char* kRemovalRule[] = {
    "the energy to take one charge of the circle to infinity with every other",
    "particle held in place, -(T + q phi) of that charge. Below 0, that one charge",
    "could leave with the others held; a circle can be bound (ringmodel's word: the",
    "net pull on its charges points inward, nZ - As > 0) and still have it below 0"};

}  // namespace

// The argument is converted before this call, so the flag only decides whether the result is kept.
double known(const snapshot::PhysicalUnits& u, double value) { return u.known ? value : kNaN; }

std::string removal_rule() {
  std::string rule;
  for (const char* line : kRemovalRule) rule += (rule.empty() ? "" : " ") + std::string(line);
  return rule;
}

void write_energy_lines(std::ostream& out, const snapshot::Diagnostics& d, const snapshot::PhysicalUnits& u) {
  energy_line(out, "kinetic energy T", d.kinetic, u);
  // Without U there is no total either, so the kinetic line is the only one with numbers.
  if (!d.energyKnown) {
    out << "  Coulomb energy U        not known (some circles had no charge summed)\n";
    return;
  }
  energy_line(out, "Coulomb energy U", d.potential, u);
  energy_line(out, "total energy E = T + U", d.kinetic + d.potential, u);
}

void write_units_line(std::ostream& out, const snapshot::Trailer& t, const snapshot::PhysicalUnits& u) {
  std::string lead = "  units                   ";
  if (!u.known) {
    // Shows the trailer's raw scales, with tU worked out as vInv * lU, so the reader can see which
    // one is not positive.
    out << lead << "lU = " << printed("%.6e", t.lU) << ", tU = " << printed("%.6e", t.vInv * t.lU)
        << ", mTot = " << printed("%.6e", t.mTot)
        << " (not all positive: no physical values can be given)\n";
    return;
  }
  std::string more(lead.size(), ' ');
  out << lead << "lU = " << printed("%.6e", u.metre) << " m = " << printed("%#.7g", u.bohr(1.0))
      << " a0, tU = " << printed("%.6e", u.second)
      << " s = " << printed("%#.7g", u.femtoseconds(1.0)) << " fs,\n"
      << more << "mTot = " << printed("%.6e", u.kilogram)
      << " kg; speeds in lU/tU = " << printed("%.6e", u.speed) << " m/s,\n"
      << more << "energies in mTot lU^2/tU^2 = " << printed("%.6e", u.joule)
      << " J = " << printed("%#.7g", u.electronvolts(1.0)) << " eV (" << snapshot::codata::kSource << ")\n";
}

void write_physical_circles(std::ostream& out, const snapshot::Diagnostics& d, const snapshot::PhysicalUnits& u,
                            const std::vector<std::size_t>& rows) {
  if (d.circles.empty() || !u.known) return;
  out << "\n  circle      radius [m]  radius [a0]     speed [m/s]      period [s]  period [fs]"
         "  removal [eV]\n";
  // Each entry must be a valid index into d.circles, as nothing checks it here; the printed number
  // is one higher.
  for (std::size_t i : rows) {
    const snapshot::CircleReport& c = d.circles[i];
    // A circle none of whose charges was summed has no removal energy.
    std::string removal =
        std::isnan(c.removal) ? std::string("-") : printed("%#.7g", u.electronvolts(c.removal));
    out << snapshot::padded(std::to_string(i + 1), 8) << snapshot::padded(printed("%.6e", u.metres(c.radius)), 16)
        << snapshot::padded(printed("%#.7g", u.bohr(c.radius)), 13)
        << snapshot::padded(printed("%.6e", u.metres_per_second(c.speed)), 16)
        << snapshot::padded(printed("%.6e", u.seconds(c.period)), 16)
        << snapshot::padded(printed("%#.7g", u.femtoseconds(c.period)), 13) << snapshot::padded(removal, 14) << '\n';
  }
  // With 12 rows out of 200 circles this reports 188 more.
  if (rows.size() < d.circles.size()) {
    out << "  ... and " << d.circles.size() - rows.size()
        << " more circles, as in the table above; --csv lists every circle\n";
  }
  out << "\n  removal: " << kRemovalRule[0] << '\n';
  for (std::size_t i = 1; i < std::size(kRemovalRule); ++i)
    out << "           " << kRemovalRule[i] << '\n';
}

// The order of these seven names must match the values in csv_physical_values and the fields in
// csv_physical_central.
std::string csv_physical_header() {
  return ",radius_m,radius_a0,speed_m_per_s,period_s,period_fs,removal_energy,removal_energy_eV";
}

std::string csv_physical_values(const snapshot::CircleReport& c, const snapshot::PhysicalUnits& u) {
  std::string line;
  // The plain removal energy bypasses known because it needs no conversion, so it is still written
  // when the scales are unknown. Seventeen significant digits let a reader recover the exact
  // double.
  for (double v :
       {known(u, u.metres(c.radius)), known(u, u.bohr(c.radius)),
        known(u, u.metres_per_second(c.speed)), known(u, u.seconds(c.period)),
        known(u, u.femtoseconds(c.period)), c.removal, known(u, u.electronvolts(c.removal))}) {
    line += ',' + printed("%.17g", v);
  }
  return line;
}

std::string csv_physical_central(const snapshot::CentralReport& c, const snapshot::PhysicalUnits& u) {
  std::string line;
  // The distance from the centre of mass goes in the two radius columns.
  for (double v : {known(u, u.metres(c.distance)), known(u, u.bohr(c.distance)),
                   known(u, u.metres_per_second(c.speed))}) {
    line += ',' + printed("%.17g", v);
  }
  // Four empty fields stand for the two periods and two removal energies, making seven in all.
  return line + ",,,,";
}

}  // namespace inspect
