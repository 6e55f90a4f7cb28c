// The results in physical units: the hydrogen-like and the helium-like models against their
// closed forms and the known binding energies, and every conversion of a hand-made snapshot
// against the CODATA 2018 constants written out here.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

using test_support::Outcome;
using test_support::RunFolder;

// CODATA 2018.
constexpr double kElectronVolt = 1.602176634e-19;  // J
constexpr double kHartreeEV = 27.211386245988;     // eV
constexpr double kRydbergEV = 13.605693122994;  // eV, hydrogen's binding energy for a fixed nucleus
constexpr double kBohrRadius = 5.29177210903e-11;  // m

// The constants the models are made with, as ringmodel writes them into the parameter file (the
// neutron mass too, which no expectation here needs: the nucleus that moves is a lone proton).
constexpr double kProton = 1.67262e-27, kElectron = 9.10938e-31;
constexpr double kCharge = 1.60218e-19, kCoupling = 1.11265e-19, kTimeUnit = 1e-16,
                 kRatio = 1.51983;
const std::string kConstants =
    " --proton-mass 1.67262e-27 --electron-mass 9.10938e-31 --neutron-mass 1.67493e-27"
    " --charge 1.60218e-19 --coupling 1.11265e-19 --time-unit 1e-16 --time-ratio 1.51983";

// The model's Coulomb constant qE^2 1e-9 / kD (J m), and its length unit R0: the radius of a
// circular orbit of an electron about a fixed unit charge in the reference period tR tU.
double coulomb() { return kCharge * kCharge * 1e-9 / kCoupling; }
double r0() {
  double period = kRatio * kTimeUnit;
  return std::cbrt(coulomb() * period * period /
                   (4.0 * std::numbers::pi * std::numbers::pi * kElectron));
}

// One circle of `charges` about a nucleus of as many protons and `nucleons` nucleons, made by
// ringmodel and ringinit, inspected as JSON.
nlohmann::json model(int charges, int nucleons) {
  RunFolder dir;
  Outcome made = dir.run({.program = RINGMODEL_EXE,
                          .args = test_support::words("new --circles 1 --charges " + std::to_string(charges) +
                                                      " --nucleons " + std::to_string(nucleons) + kConstants +
                                                      " --snapshot m.snap")});
  EXPECT_EQ(made.status, 0) << made.out << made.err;
  Outcome run = dir.run();
  EXPECT_EQ(run.status, 0) << run.err;
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"m.snap", "--json"}});
  return nlohmann::json::parse(o.out);
}

double ev(const nlohmann::json& v) { return v.get<double>(); }

// Hydrogen-like: one electron about one proton. The electron circles the proton as if it were
// fixed (radius R0, m v^2 / r = k / r^2); in the centre-of-mass frame the kinetic energy is
// that of the reduced mass, so E = -k/r + mu v^2 / 2, a little below -k / 2r: by the share
// m_e / m_p = 5.4e-4 that the nucleus's motion adds, the model's distance from hydrogen's
// 13.6057 eV, with the parameter file's six-digit constants far smaller.
TEST(PhysicalUnits, HydrogenLikeModelBindsWith13point6eV) {
  nlohmann::json doc = model(1, 1);
  double k = coulomb(), r = r0();
  double v2 = k / (kElectron * r);
  double mu = kElectron * kProton / (kElectron + kProton);
  double total = (-k / r + 0.5 * mu * v2) / kElectronVolt;
  double ve = std::sqrt(v2) * kProton / (kProton + kElectron);  // the electron's own speed
  double removal = (k / r - 0.5 * kElectron * ve * ve) / kElectronVolt;

  EXPECT_NEAR(ev(doc["energies"]["total"]["eV"]), total, 1e-9 * std::fabs(total));
  EXPECT_NEAR(ev(doc["energies"]["total"]["hartree"]), total / kHartreeEV, 1e-9);
  EXPECT_NEAR(ev(doc["circles"][0]["removalEnergyEV"]), removal, 1e-9 * removal);
  EXPECT_NEAR(ev(doc["circles"][0]["radiusBohr"]), r / kBohrRadius, 1e-9);
  EXPECT_NEAR(ev(doc["circles"][0]["periodFs"]), kRatio * kTimeUnit * 1e15, 1e-9);

  EXPECT_NEAR(total, -kRydbergEV, 1e-3 * kRydbergEV);
  EXPECT_NEAR(removal, kRydbergEV, 2e-3 * kRydbergEV);
  EXPECT_NEAR(ev(doc["circles"][0]["radiusBohr"]), 1.0, 1e-5);  // R0 is the Bohr radius
}

// Helium-like ring: two electrons opposite each other about a nucleus of charge 2 (at rest, by
// symmetry). Each is pulled by (2 - 1/4) k / r^2, so m v^2 = 7/4 k / r, and the ringinit radius
// for the reference period is r = (7/4)^(1/3) R0; E = 2 (m v^2 / 2) - 4 k / r + k / 2r
// = -7/4 k / r = -(7/4)^(2/3) hartree = -39.5 eV. Taking one electron away with the other held:
// -(7/8 - 2 + 1/2) k / r = 5/8 k / r.
TEST(PhysicalUnits, HeliumLikeRingBindsWith39point5eV) {
  nlohmann::json doc = model(2, 4);
  double k = coulomb(), r = std::cbrt(1.75) * r0();
  double total = -1.75 * k / r / kElectronVolt;
  double removal = 0.625 * k / r / kElectronVolt;

  EXPECT_NEAR(ev(doc["energies"]["total"]["eV"]), total, 1e-9 * std::fabs(total));
  EXPECT_NEAR(ev(doc["energies"]["kinetic"]["eV"]), -total, 1e-9 * std::fabs(total));
  EXPECT_NEAR(ev(doc["energies"]["coulomb"]["eV"]), 2.0 * total, 1e-9 * std::fabs(total));
  EXPECT_NEAR(ev(doc["circles"][0]["removalEnergyEV"]), removal, 1e-9 * removal);

  EXPECT_NEAR(total, -std::pow(1.75, 2.0 / 3.0) * kHartreeEV, 1e-4 * 39.5);
  EXPECT_NEAR(total, -39.5, 0.05);
}

// A hand-made ring of 3 charges at radius 2 about a charge 3, in units whose scales the trailer
// gives: every physical value is the snapshot's value times the scale, by the constants above.
TEST(PhysicalUnits, EveryValueIsConvertedByTheTrailersScales) {
  fixture::Ring ring{};
  snapshot::Snapshot s = fixture::ring_snapshot(ring);
  const double lU = 4.86e-12, tU = 1e-16, mTot = 2.0e-26;
  s.trailer.lU = lU;
  s.trailer.vInv = tU / lU;
  s.trailer.mTot = mTot;
  RunFolder dir;
  dir.write("ring.snap", fixture::snapshot_text(s));
  nlohmann::json doc = nlohmann::json::parse(dir.run({.program = RINGINSPECT_EXE, .args = {"ring.snap", "--json"}}).out);

  double joule = mTot * (lU / tU) * (lU / tU);  // the energy unit
  const nlohmann::json& units = doc["units"];
  EXPECT_EQ(units["known"], true);
  EXPECT_DOUBLE_EQ(units["lU"].get<double>(), lU);
  EXPECT_NEAR(units["tU"].get<double>(), tU, 1e-15 * tU);
  EXPECT_NEAR(units["lUBohr"].get<double>(), lU / kBohrRadius, 1e-15);
  EXPECT_NEAR(units["tUFs"].get<double>(), 0.1, 1e-15);
  EXPECT_NEAR(units["speedUnit"].get<double>(), lU / tU, 1e-10);
  EXPECT_NEAR(units["energyUnit"].get<double>(), joule, 1e-12 * joule);
  EXPECT_NEAR(units["energyUnitEV"].get<double>(), joule / kElectronVolt,
              1e-12 * joule / kElectronVolt);

  // The circle: radius 2, the balanced speed, and the removal energy from the closed form
  // -(m v^2 / 2 - Z / r + the potential of the two others, 2 / (2 r sin 60 deg)).
  double speed = fixture::balanced_speed(ring);
  double period = 2.0 * std::numbers::pi * 2.0 / speed;
  double removal = -(0.5 * ring.chargeMass * speed * speed - 3.0 / 2.0 +
                     2.0 / (2.0 * 2.0 * std::sin(std::numbers::pi / 3.0)));
  const nlohmann::json& c = doc["circles"][0];
  struct Row {
    const char* field;
    double expected;
  };
  for (const Row& row : {Row{"radiusM", 2.0 * lU}, Row{"radiusBohr", 2.0 * lU / kBohrRadius},
                         Row{"speedMPerS", speed * lU / tU}, Row{"periodS", period * tU},
                         Row{"periodFs", period * tU * 1e15}, Row{"removalEnergy", removal},
                         Row{"removalEnergyEV", removal * joule / kElectronVolt}}) {
    EXPECT_NEAR(c[row.field].get<double>(), row.expected, 1e-12 * std::fabs(row.expected))
        << row.field;
  }
  double total = doc["totals"]["totalEnergy"].get<double>();
  EXPECT_DOUBLE_EQ(total, doc["totals"]["kineticEnergy"].get<double>() +
                              doc["totals"]["coulombEnergy"].get<double>());
  EXPECT_NEAR(doc["energies"]["total"]["eV"].get<double>(), total * joule / kElectronVolt,
              1e-12 * std::fabs(total * joule / kElectronVolt));

  // The table says the same, with its units.
  std::string table = dir.run({.program = RINGINSPECT_EXE, .args = {"ring.snap"}}).out;
  EXPECT_NE(table.find("  total energy E = T + U  "), std::string::npos) << table;
  EXPECT_NE(table.find(" eV "), std::string::npos) << table;
  EXPECT_NE(table.find("lU = 4.860000e-12 m = "), std::string::npos) << table;
  EXPECT_NE(table.find("mTot = 2.000000e-26 kg"), std::string::npos) << table;
  EXPECT_NE(table.find("  removal: the energy to take one charge"), std::string::npos) << table;
}

// A trailer without usable scales: the values in the snapshot's units stay, the physical ones
// are null in JSON and nan in CSV, and the table says why.
TEST(PhysicalUnits, ATrailerWithoutScalesGivesNoPhysicalValues) {
  snapshot::Snapshot s = fixture::ring_snapshot({});
  s.trailer.lU = 0.0;
  RunFolder dir;
  dir.write("ring.snap", fixture::snapshot_text(s));
  nlohmann::json doc = nlohmann::json::parse(dir.run({.program = RINGINSPECT_EXE, .args = {"ring.snap", "--json"}}).out);
  EXPECT_EQ(doc["units"]["known"], false);
  EXPECT_TRUE(doc["units"]["lUBohr"].is_null());
  EXPECT_TRUE(doc["energies"]["total"]["eV"].is_null());
  EXPECT_TRUE(doc["energies"]["total"]["value"].is_number());
  EXPECT_TRUE(doc["circles"][0]["radiusM"].is_null());
  EXPECT_TRUE(doc["circles"][0]["removalEnergy"].is_number());

  std::string csv = dir.run({.program = RINGINSPECT_EXE, .args = {"ring.snap", "--csv"}}).out;
  std::string row = csv.substr(csv.find('\n') + 1);
  EXPECT_NE(row.find(",nan,nan,nan,nan,nan,"), std::string::npos) << csv;
  std::string table = dir.run({.program = RINGINSPECT_EXE, .args = {"ring.snap"}}).out;
  EXPECT_NE(table.find("(not all positive: no physical values can be given)"), std::string::npos)
      << table;
  EXPECT_EQ(table.find(" eV"), std::string::npos) << table;
}

}  // namespace
