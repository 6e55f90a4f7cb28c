// `ringmodel build`: for a model a parameter file can describe, the very snapshot ringinit
// writes from the file `ringmodel new` makes with the same options; a ring of any count about
// any nucleus turning at Bohr's ring condition; refusals that name the circle or the key and
// write nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/snapshot_file.hpp"
#include "ringmodel/companion.hpp"
#include "support/ring_sums.hpp"

namespace {

using companion::has;
using test_support::Outcome;
using test_support::RunFolder;

struct SameModel {
  std::string options;  // of both `ringmodel new` and `ringmodel build`
  std::string example;  // a bundled example whose files the folder holds, or none
};

// `new` then ringinit, and `build`, from the same options in one folder: the same bytes, or
// the same refusal of an unbound circle (ringinit's *02, build's status 2 and no snapshot).
void expect_same_snapshot(const SameModel& m) {
  SCOPED_TRACE(m.options);
  RunFolder dir;
  if (!m.example.empty()) companion::copy_example(dir, m.example);
  const Outcome made = companion::ringmodel(dir, test_support::words("new --force " + m.options + " --snapshot a.snap"));
  ASSERT_LE(made.status, 1) << made.out << made.err;
  const Outcome ran = companion::ringinit(dir);
  ASSERT_EQ(ran.status, 0) << ran.err;
  const Outcome built = companion::ringmodel(dir, test_support::words("build " + m.options + " --snapshot b.snap"));
  if (has(ran.out, "*02")) {
    EXPECT_EQ(built.status, 2) << built.out;
    EXPECT_TRUE(has(built.err, "is not bound")) << built.err;
    EXPECT_FALSE(dir.exists("b.snap"));
    return;
  }
  ASSERT_EQ(built.status, 0) << built.err;
  ASSERT_TRUE(dir.exists("a.snap"));
  EXPECT_TRUE(dir.read("a.snap") == dir.read("b.snap")) << "the snapshots differ";
  const Outcome inspected = companion::ringinspect(dir, {"b.snap"});
  EXPECT_EQ(inspected.status, 0) << inspected.out;
}

TEST(Build, TheSnapshotOfRingInitOnTheExamples) {
  const SameModel models[] = {
      {"", ""},
      {"--circles 3 --charges 2 --phases file --tilt 0", "phases"},
      {"--circles 3 --charges 4 --radii ring3x4.rad --tilt 0.25", "radii"},
  };
  for (const SameModel& m : models) expect_same_snapshot(m);
}

TEST(Build, TheSnapshotOfRingInitOnRandomModels) {
  std::mt19937_64 gen(3131);
  const auto pick = [&](std::uint64_t n) { return gen() % n; };
  for (int trial = 0; trial < 14; ++trial) {
    const std::uint64_t nC = 1 + pick(4), nQ = 1 + pick(12);
    std::string o = "--circles " + std::to_string(nC) + " --charges " + std::to_string(nQ);
    if (pick(2) == 0) o += " --phases zero";
    if (pick(2) == 0) o += " --radius-step " + std::to_string(1 + pick(3)) + ".5";
    if (pick(3) == 0) o += " --nucleons " + std::to_string(nC * nQ + pick(20));
    if (pick(3) == 0) o += " --tilt -0." + std::to_string(1 + pick(9)) + "5";
    if (pick(3) == 0) o += " --time-unit 2.5e-17";
    if (pick(4) == 0) o += " --time-unit 1e-15 --time-ratio 0.2";
    if (pick(4) == 0) o += " --electron-mass 1.2e-30 --charge 1.5e-19 --coupling 1.2e-19";
    if (pick(4) == 0) o += " --header 7 --trailer -3";
    expect_same_snapshot({o, ""});
  }
}

using ring_sums::screening;

TEST(Build, ASingleRingTurnsAtBohrsRingCondition) {
  // In the snapshot's units (coupling 1) a ring of n charges of mass m and radius a about a
  // nucleus Z turns at Omega^2 = (Z - s_n) / (m a^3): each charge's speed about the nucleus
  // over its distance from it.
  struct Ring {
    int n;
    double Z;
    const char* radii;
  };
  const Ring rings[] = {{2, 2.0, "0.7"}, {3, 3.0, "bohr"}, {6, 12.0, "2.5"}, {10, 24.0, "bohr"}, {2, 1.0, "3"}};
  for (const Ring& r : rings) {
    SCOPED_TRACE(r.n);
    RunFolder dir;
    const Outcome built = companion::ringmodel(
        dir, {"build", "--circles", "1", "--charges", std::to_string(r.n), "--nucleus-charge",
              std::to_string(r.Z), "--radii", r.radii, "--tilt", "0.3", "--snapshot", "ring.snap"});
    ASSERT_EQ(built.status, 0) << built.err;
    const e2e::Snapshot snap = e2e::read_snapshot(dir.read("ring.snap"));
    ASSERT_EQ(snap.particles.size(), static_cast<std::size_t>(r.n) + 1);
    const e2e::Particle& nucleus = snap.particles[0];
    EXPECT_EQ(nucleus.chg, r.Z);
    for (std::size_t k = 1; k < snap.particles.size(); ++k) {
      const e2e::Particle& p = snap.particles[k];
      long double a2 = 0.0L, v2 = 0.0L;
      for (int d = 0; d < 3; ++d) {
        a2 += (static_cast<long double>(p.x[d]) - nucleus.x[d]) * (p.x[d] - nucleus.x[d]);
        v2 += (static_cast<long double>(p.v[d]) - nucleus.v[d]) * (p.v[d] - nucleus.v[d]);
      }
      const long double a = std::sqrt(a2), omega2 = v2 / a2;
      const long double bohr = (r.Z - screening(r.n)) / (p.mass * a * a * a);
      EXPECT_NEAR(static_cast<double>(omega2 / bohr), 1.0, 1e-14) << "charge " << k;
    }
    const Outcome inspected = companion::ringinspect(dir, {"ring.snap"});
    EXPECT_EQ(inspected.status, 0) << inspected.out;
  }
}

TEST(Build, BohrsRadiusAndEnergiesOfHelium) {
  // Two electrons on one ring about Z = 2, each with the angular momentum hbar: the radius
  // a0 / (Z - 1/4), the energy -2 (Z - 1/4)^2 Ry, and the ion He+ at -Z^2 Ry, with the
  // model's own Bohr radius hbar^2 kD / (mE qE^2 1e-9) and Rydberg energy.
  RunFolder dir;
  const Outcome built = companion::ringmodel(
      dir, {"build", "--circles", "1", "--charges", "2", "--radii", "bohr", "--snapshot", "he.snap", "--json"});
  ASSERT_EQ(built.status, 0) << built.err;
  const nlohmann::json j = nlohmann::json::parse(built.out);
  const double hbar = 1.054571817e-34, mE = 9.10938e-31, qE = 1.60218e-19, kD = 1.11265e-19;
  const double a0 = hbar * hbar * kD / (mE * qE * qE * 1e-9);
  const double rydberg = qE * qE * 1e-9 / kD / (2.0 * a0) / 1.602176634e-19;  // eV
  EXPECT_NEAR(j["circles"][0]["radiusM"].get<double>() / (a0 / 1.75), 1.0, 1e-13);
  EXPECT_NEAR(j["energies"]["totalEV"].get<double>() / (-2.0 * 1.75 * 1.75 * rydberg), 1.0, 1e-11);
  // He+ in its centre-of-mass frame: the electron keeps its speed about the nucleus, and the
  // kinetic energy of the pair is M / (M + m) of the electron's.
  const double M = 2.0 * 1.67262e-27 + 2.0 * 1.67493e-27;
  const double ion = -4.0 * rydberg * (2.0 - M / (M + mE));
  EXPECT_NEAR(j["circles"][0]["ionisationEV"].get<double>() / (ion + 2.0 * 1.75 * 1.75 * rydberg), 1.0, 1e-10);
  // The frozen removal -(T + q phi) of one electron at r = a0 / 1.75: T = 1.75 / (2 r),
  // q phi = -2 / r + 1 / (2 r), so 1.75 (2 - 1/2 - 1.75 / 2) (2 Ry) = 1.75 x 1.25 Ry.
  EXPECT_NEAR(j["circles"][0]["removalEV"].get<double>() / (1.75 * 1.25 * rydberg), 1.0, 1e-11);
}

TEST(Build, AModelFileGivesTheModelOfTheOptions) {
  // The bundled radii example as a model file, with its quantities in their units.
  RunFolder dir;
  companion::copy_example(dir, "radii");
  ASSERT_EQ(companion::ringmodel(dir, {"new", "--force", "--circles", "3", "--charges", "4", "--radii", "ring3x4.rad",
                                       "--tilt", "0.25", "--snapshot", "a.snap"})
                .status,
            0);
  ASSERT_EQ(companion::ringinit(dir).status, 0);
  dir.write("radii.toml",
            "# three circles of four electrons, as the bundled example\n"
            "snapshot = \"b.snap\"\n"
            "tilt = \"0.25 rad\"\n"
            "[nucleus]\n"
            "charge = \"12 e\"   # the default: the charge of the circles\n"
            "nucleons = 24\n"
            "[[circle]]\ncharges = 4\nradius = \"1.0 R0\"\n"
            "[[circle]]\ncharges = 4\nradius = \"3 R0\"\nphase = \"0.7853981633974483 rad\"\n"
            "[[circle]]\ncharges = 4\nradius = \"6.0 R0\"\n");
  const Outcome built = companion::ringmodel(dir, {"build", "--model", "radii.toml"});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_TRUE(dir.read("a.snap") == dir.read("b.snap"));
}

TEST(Build, BadInputIsRefusedNamingTheCircleOrKeyAndNothingIsWritten) {
  struct Bad {
    std::vector<std::string> args;
    const char* model;  // a model file's text, for --model m.toml
    const char* says;
  };
  const char* circle = "[[circle]]\ncharges = 2\nradius = \"1 a0\"\n";
  const std::string two = std::string(circle) + circle;
  const Bad cases[] = {
      {{"--charges", "2,0"}, nullptr, "circle 2 holds no charge"},
      {{"--charges", "2,8", "--radii", "1,-2"}, nullptr, "radius -2 of circle 2 is not a positive finite number"},
      {{"--charges", "2,8", "--radii", "1,inf"}, nullptr, "of circle 2 is not a positive finite number"},
      {{"--charges", "2,8", "--radii", "1.5,1.5"}, nullptr, "circles 1 and 2 are both at radius 1.5"},
      {{"--charges", "2,8", "--radii", "1"}, nullptr, "1 radii for 2 circles"},
      {{"--charges", "2", "--nucleus-charge", "0"}, nullptr, "nucleus charge 0 is not above 0"},
      {{"--circles", "3", "--charges", "2,8"}, nullptr, "2 counts for 3 circles"},
      {{"--charges", "2,8", "--nucleus-charge", "4", "--radii", "0.5,2"}, nullptr, "circle 2 (8 charges at 2 R0) is not bound"},
      {{"--radii", "nofile.rad"}, nullptr, "no such radii file"},
      {{"--charges", "2,8", "--nucleus-charge", "4", "--radii", "design"}, nullptr, "no radii bind circle 2 (8 charges)"},
      {{}, "radii = \"design\"\n[nucleus]\ncharge = \"10 e\"\n[[circle]]\ncharges = 2\n[[circle]]\ncharges = 8\ncharge = \"1 e\"\n",
       "circle 2 holds charges of positive sign"},
      {{}, "colour = \"blue\"\n[[circle]]\ncharges = 1\n", "colour: not a key of the model file"},
      {{}, "[[circle]]\ncharges = 1\nradius = 2\n", "circle 1: radius: give the value with its unit"},
      {{}, "[[circle]]\ncharges = 1\nradius = \"2 furlong\"\n", "the unit \"furlong\" is not one this key takes"},
      {{}, "[[circle]]\ncharges = 0\n", "circle 1: charges: give a whole number from 1"},
      {{}, "[nucleus]\ncharge = \"0 e\"\n[[circle]]\ncharges = 2\n", "nucleus.charge: the nucleus charge 0"},
      {{}, "[[circle]]\ncharges = 2\nspin = 1\n", "circle 1: spin: not a key"},
      {{}, "[[circle]\ncharges = 2\n", "m.toml:1:"},
      {{}, two.c_str(), "circles 1 and 2 are both at radius"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.says);
    RunFolder dir;
    std::vector<std::string> args{"build", "--snapshot", "out.snap"};
    if (b.model != nullptr) {
      dir.write("m.toml", b.model);
      args.push_back("--model");
      args.push_back("m.toml");
    }
    args.insert(args.end(), b.args.begin(), b.args.end());
    const std::string before = companion::listing(dir);
    const Outcome o = companion::ringmodel(dir, args);
    EXPECT_EQ(o.status, 2) << o.out;
    EXPECT_TRUE(has(o.err, b.says)) << o.err;
    EXPECT_EQ(companion::listing(dir), before);
  }
}

}  // namespace
