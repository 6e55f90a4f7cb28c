#pragma once
// The snapshot's values in physical units. The trailer gives the scales: the mass unit mTot in
// kg, the length unit lU in m and the reciprocal of the velocity unit, vInv = tU / lU in s/m,
// from which the time unit tU = lU * vInv follows. The energy unit is then
// mTot lU^2 / tU^2 = mTot / vInv^2 joule; with the Coulomb coupling 1 of the snapshot it is
// also the energy of two elementary charges lU apart.
//
// Every conversion to electronvolts, hartrees and bohr radii goes through the constants below,
// the CODATA 2018 recommended values, and nowhere else.
namespace snapshot {

struct Trailer;

namespace codata {
inline constexpr const char* kSource = "CODATA 2018";
inline constexpr double kElectronVolt = 1.602176634e-19;  // J (exact)
inline constexpr double kHartree = 4.3597447222071e-18;   // J
inline constexpr double kBohrRadius = 5.29177210903e-11;  // m
inline constexpr double kFemtosecond = 1e-15;             // s
inline constexpr double kPicometre = 1e-12;               // m
inline constexpr double kDalton = 1.66053906660e-27;      // kg (atomic mass constant)
inline constexpr double kAngstrom = 1e-10;                // m
}  // namespace codata

// The scales of one snapshot. `known` is false when the trailer's scales are not all positive
// finite numbers (a snapshot made by hand, a trailer of zeros): then no physical value can be
// given and every conversion below is meaningless.
struct PhysicalUnits {
  bool known = false;
  double metre = 0.0;     // lU in m
  double second = 0.0;    // tU in s
  double kilogram = 0.0;  // mTot in kg
  double speed = 0.0;     // lU / tU in m/s
  double joule = 0.0;     // mTot lU^2 / tU^2 in J

  double metres(double lengthLU) const { return lengthLU * metre; }
  double bohr(double lengthLU) const { return lengthLU * metre / codata::kBohrRadius; }
  double seconds(double timeTU) const { return timeTU * second; }
  double femtoseconds(double timeTU) const { return timeTU * second / codata::kFemtosecond; }
  double metres_per_second(double speedLUperTU) const { return speedLUperTU * speed; }
  double electronvolts(double energy) const { return energy * joule / codata::kElectronVolt; }
  double hartrees(double energy) const { return energy * joule / codata::kHartree; }
};

PhysicalUnits physical_units(const Trailer& trailer);

}  // namespace snapshot
