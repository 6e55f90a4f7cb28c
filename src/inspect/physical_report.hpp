#pragma once
// The results in physical units, for the table, the JSON document and the CSV table: the
// energies in eV and hartree, the units in m, s and kg, and per circle its radius in m and bohr
// radii, its speed in m/s, its period in s and fs and its removal energy in eV.
#include <ostream>
#include <string>
#include <vector>

#include "snapshot/diagnostics.hpp"
#include "snapshot/physical_units.hpp"
#include "snapshot/snapshot.hpp"

namespace inspect {

// The table's lines for the energies T, U and E = T + U and for the units.
void write_energy_lines(std::ostream& out, const snapshot::Diagnostics& d, const snapshot::PhysicalUnits& u);
void write_units_line(std::ostream& out, const snapshot::Trailer& t, const snapshot::PhysicalUnits& u);
// The per-circle table in physical units, of the circles `rows` (indices into d.circles, the
// circles the table shows), with the sign convention of the removal energy.
void write_physical_circles(std::ostream& out, const snapshot::Diagnostics& d, const snapshot::PhysicalUnits& u,
                            const std::vector<std::size_t>& rows);

// A physical value, or NaN (null in JSON, nan in CSV) when the snapshot's scales are unknown.
double known(const snapshot::PhysicalUnits& u, double value);
// What the removal energy is, in words.
std::string removal_rule();

// CSV: the names of the physical columns (led by a comma) and one circle's values.
std::string csv_physical_header();
std::string csv_physical_values(const snapshot::CircleReport& c, const snapshot::PhysicalUnits& u);
// The central body's row: its distance from the centre of mass and its speed; it has no period
// and no removal energy.
std::string csv_physical_central(const snapshot::CentralReport& c, const snapshot::PhysicalUnits& u);

}  // namespace inspect
