// The exports, read by the programs they are for: LAMMPS integrates the exported default example
// for one orbit of its innermost circle and keeps its energy, starting from the energy the
// inspector gives, and at a tenth of the step follows the radii the forecast finds; ASE reads
// the extended XYZ file back with the snapshot's positions, masses and charges. And no export
// lands on the snapshot or leaves a partial file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "snapshot/snapshot_reader.hpp"
#include "support/files.hpp"
#include "support/folder_state.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::RunFolder;

using test_support::has;

// The default example run by ringinit in `dir`: its snapshot is ring2x3.snap.
void default_example(const RunFolder& dir) {
  fs::copy_file(fs::path(RINGINIT_SOURCE_DIR) / "examples" / "default" / "KoVaLmp2.dat",
                dir.path() / "KoVaLmp2.dat");
  Outcome made = dir.run();
  ASSERT_EQ(made.status, 0) << made.err;
}

// The rows of LAMMPS's thermo output (step time pe ke etotal) between its header and the loop
// summary.
std::vector<std::vector<double>> thermo_rows(const std::string& log) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(log);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Step Time PotEng KinEng TotEng", 0) == 0) {
      inside = true;
      continue;
    }
    if (line.rfind("Loop time", 0) == 0) inside = false;
    if (!inside) continue;
    std::istringstream cells(line);
    std::vector<double> row;
    for (double v; cells >> v;) row.push_back(v);
    if (row.size() == 5) rows.push_back(row);
  }
  return rows;
}

// One orbit of circle 1 at the default step (1/2000 of its period): velocity Verlet keeps the
// total energy to 2.6e-6 here (1.0e-5 at 1/1000 of the period); the energy at the start is the
// one the inspector worked out, which shows that the coupling, masses and velocities came over.
TEST(Export, LammpsKeepsTheDefaultExamplesEnergyForAnOrbit) {
  RunFolder dir;
  default_example(dir);
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"ring2x3.snap", "--json", "--export", "lammps", "run"}});
  ASSERT_EQ(o.status, 0) << o.err;
  nlohmann::json doc = nlohmann::json::parse(o.out);
  EXPECT_EQ(doc["exports"][0]["written"], true);
  EXPECT_EQ(doc["exports"][0]["files"][0], "run/in.ring");
  double energy = doc["totals"]["totalEnergy"].get<double>();
  double period = doc["circles"][0]["period"].get<double>();

  Outcome lmp = test_support::run_program(
      dir.path() / "run", {.program = LAMMPS_EXE, .args = {"-in", "in.ring", "-log", "none", "-var", "orbits", "1"}});
  ASSERT_EQ(lmp.status, 0) << lmp.out << lmp.err;
  std::vector<std::vector<double>> rows = thermo_rows(lmp.out);
  ASSERT_GT(rows.size(), 50u) << lmp.out;
  EXPECT_EQ(rows.back()[0], 2000.0);                    // steps
  EXPECT_NEAR(rows.back()[1], period, 1e-12 * period);  // time: one period of circle 1
  EXPECT_NEAR(rows.front()[4], energy, 1e-12 * std::fabs(energy));
  double drift = 0.0;
  for (const auto& row : rows)
    drift = std::max(drift, std::fabs(row[4] - energy) / std::fabs(energy));
  EXPECT_LT(drift, 2e-5);
  // ASE reads each particle's element from the dump: the central body's (6 protons) and the
  // charges' dummy species, as the XYZ export names them.
  dir.write("run/read.py",
            "import ase.io\n"
            "frames = ase.io.read('ring.dump', format='lammps-dump-text', index=':')\n"
            "print(len(frames), ' '.join(frames[0].get_chemical_symbols()))\n");
  Outcome ase = test_support::run_program(dir.path() / "run", {.program = SYSTEM_PYTHON, .args = {"read.py"}});
  ASSERT_EQ(ase.status, 0) << ase.err;
  EXPECT_TRUE(has(ase.out, " C X X X X X X\n")) << ase.out;
}

// A number as a command-line argument, with all its digits.
std::string arg(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The frames of a LAMMPS text dump sorted by atom id: each frame's step and every atom's x y z
// (the first three columns after id and type).
struct DumpFrame {
  long step = 0;
  std::vector<std::array<double, 3>> positions;  // by atom id from 1
};
std::vector<DumpFrame> dump_frames(const std::string& dump) {
  std::vector<DumpFrame> frames;
  std::istringstream in(dump);
  std::size_t atoms = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ITEM: TIMESTEP", 0) == 0) {
      frames.emplace_back();
      in >> frames.back().step;
    } else if (line.rfind("ITEM: NUMBER OF ATOMS", 0) == 0) {
      in >> atoms;
    } else if (line.rfind("ITEM: ATOMS id type x y z", 0) == 0 && !frames.empty()) {
      for (std::size_t k = 0; k < atoms; ++k) {
        long id = 0, type = 0;
        std::array<double, 3> x{};
        in >> id >> type >> x[0] >> x[1] >> x[2];
        std::getline(in, line);  // the velocities
        EXPECT_EQ(id, static_cast<long>(k) + 1);
        frames.back().positions.push_back(x);
      }
    }
  }
  return frames;
}

// A CSV table as rows of named cells.
std::vector<std::map<std::string, double>> csv_rows(const std::string& text) {
  std::istringstream in(text);
  auto cells = [](const std::string& line) {
    std::vector<std::string> out;
    std::istringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');) out.push_back(cell);
    return out;
  };
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> names = cells(line);
  std::vector<std::map<std::string, double>> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> values = cells(line);
    EXPECT_EQ(values.size(), names.size()) << line;
    std::map<std::string, double> row;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) row[names[i]] = std::stod(values[i]);
    rows.push_back(row);
  }
  return rows;
}

// Two integrators, one trajectory: LAMMPS (velocity Verlet) at a tenth of the export's default
// step, 1/20000 of circle 1's period, and the forecast (a fourth-order symplectic method) over
// the first tenth of an orbit of circle 1, sampled ten times. At every sample the distances of
// each circle's charges from the central body in LAMMPS's dump agree with the smallest and
// largest radius of that circle in the forecast's time series to 1e-6 of the radius (the forecast
// measures distances from the axis through the body; the charges stay in their plane, so that is
// their distance from it). Circle 1 moves inward by some 3e-3 in that time: the radii compared
// are a trajectory, not the start.
TEST(Export, LammpsAndTheForecastFollowTheSameRadiiForATenthOfAnOrbit) {
  RunFolder dir;
  default_example(dir);
  Outcome check = dir.run({.program = RINGINSPECT_EXE, .args = {"ring2x3.snap", "--json"}});
  ASSERT_EQ(check.status, 0) << check.err;
  nlohmann::json doc = nlohmann::json::parse(check.out);
  const double period = doc["circles"][0]["period"].get<double>();
  std::vector<double> radius;  // of each circle at the start
  for (const auto& c : doc["circles"]) radius.push_back(c["radius"].get<double>());
  ASSERT_EQ(radius.size(), 2u);

  const double dt = period / 20000.0;  // the default is 1/2000 of the period
  Outcome exported = dir.run(
      {.program = RINGINSPECT_EXE, .args = {"ring2x3.snap", "--export", "lammps", "run", "--step", arg(dt)}});
  ASSERT_EQ(exported.status, 0) << exported.err;
  Outcome lmp = test_support::run_program(
      dir.path() / "run", {.program = LAMMPS_EXE,
                           .args = {"-in", "in.ring", "-log", "none", "-var", "orbits", "0.1", "-var", "frames", "10"}});
  ASSERT_EQ(lmp.status, 0) << lmp.out << lmp.err;
  std::vector<DumpFrame> frames = dump_frames(dir.read("run/ring.dump"));
  ASSERT_EQ(frames.size(), 11u) << lmp.out;

  Outcome forecast = dir.run({.program = RINGINSPECT_EXE,
                              .args = {"ring2x3.snap", "--until", arg(period / 10.0), "--every", arg(period / 100.0),
                                       "--csv"}});
  ASSERT_EQ(forecast.status, 0) << forecast.err;
  std::vector<std::map<std::string, double>> rows = csv_rows(forecast.out);
  ASSERT_EQ(rows.size(), 11u * radius.size()) << forecast.out;

  // The circle of each charge (atom 2 on), by its distance from the central body at the start.
  auto distance = [](const DumpFrame& f, std::size_t atom) {
    double d2 = 0.0;
    for (int i = 0; i < 3; ++i)
      d2 += (f.positions[atom][i] - f.positions[0][i]) * (f.positions[atom][i] - f.positions[0][i]);
    return std::sqrt(d2);
  };
  std::vector<std::size_t> circle_of(frames[0].positions.size(), 0);
  for (std::size_t atom = 1; atom < circle_of.size(); ++atom) {
    for (std::size_t c = 0; c < radius.size(); ++c) {
      if (std::fabs(distance(frames[0], atom) - radius[c]) < 1e-9 * radius[c]) circle_of[atom] = c + 1;
    }
    ASSERT_NE(circle_of[atom], 0u) << "atom " << atom + 1;
  }

  for (std::size_t k = 0; k < frames.size(); ++k) {
    EXPECT_EQ(frames[k].step, static_cast<long>(200 * k));
    for (std::size_t c = 1; c <= radius.size(); ++c) {
      const std::map<std::string, double>& row = rows[k * radius.size() + c - 1];
      ASSERT_EQ(row.at("circle"), static_cast<double>(c));
      EXPECT_NEAR(row.at("time_tU"), static_cast<double>(frames[k].step) * dt, 1e-12 * period) << k;
      for (std::size_t atom = 1; atom < circle_of.size(); ++atom) {
        if (circle_of[atom] != c) continue;
        const double r = distance(frames[k], atom);
        EXPECT_NEAR(r, row.at("radius_min_lU"), 1e-6 * radius[c - 1])
            << "sample " << k << ", atom " << atom + 1;
        EXPECT_NEAR(r, row.at("radius_max_lU"), 1e-6 * radius[c - 1])
            << "sample " << k << ", atom " << atom + 1;
      }
    }
  }
  EXPECT_GT(std::fabs(distance(frames.back(), 1) - radius[0]), 1e-3 * radius[0]);
}

// --step sets the script's step; the folder is made when missing and an older export in it is
// replaced whole.
TEST(Export, StepAndFolder) {
  RunFolder dir;
  default_example(dir);
  ASSERT_EQ(dir.run({.program = RINGINSPECT_EXE, .args = {"ring2x3.snap", "--export", "lammps", "a/b"}}).status, 2);
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"ring2x3.snap", "--export", "lammps", "out", "--step", "0.0005"}});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(has(o.out, "\nlammps: out/in.ring out/ring.data\n")) << o.out;
  EXPECT_TRUE(has(dir.read("out/in.ring"), "variable        dt index 0.00050000000000000001\n"));
  std::string data = dir.read("out/ring.data");
  EXPECT_TRUE(has(data, "\n7 atoms\n2 atom types\n"));
  EXPECT_TRUE(has(data, "\nAtoms # charge\n\n1 1 6 "));
  ASSERT_EQ(dir.run({.program = RINGINSPECT_EXE, .args = {"ring2x3.snap", "--export", "lammps", "out"}}).status, 0);
  EXPECT_FALSE(has(dir.read("out/in.ring"), "0.00050000000000000001"));
  std::vector<std::string> names;  // no part file left over
  for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.ring", "ring.data"}));
}

// The longest step the export takes is the shortest circle period: LAMMPS runs the script's
// orbit in one step; a step a little longer is refused, as LAMMPS would refuse its dump every 0
// steps.
TEST(Export, TheLongestStepIsTheShortestPeriod) {
  RunFolder dir;
  default_example(dir);
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"ring2x3.snap", "--json"}});
  ASSERT_EQ(o.status, 0) << o.err;
  const double period = nlohmann::json::parse(o.out)["circles"][0]["period"].get<double>();
  auto step_text = [](double step) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", step);
    return std::string(text);
  };
  Outcome longest = dir.run(
      {.program = RINGINSPECT_EXE, .args = {"ring2x3.snap", "--export", "lammps", "run", "--step", step_text(period)}});
  ASSERT_EQ(longest.status, 0) << longest.err;
  Outcome lmp = test_support::run_program(dir.path() / "run",
                                          {.program = LAMMPS_EXE, .args = {"-in", "in.ring", "-log", "none"}});
  ASSERT_EQ(lmp.status, 0) << lmp.out << lmp.err;
  std::vector<std::vector<double>> rows = thermo_rows(lmp.out);
  ASSERT_FALSE(rows.empty()) << lmp.out;
  EXPECT_EQ(rows.back()[0], 1.0);  // one step
  Outcome longer = dir.run({.program = RINGINSPECT_EXE,
                            .args = {"ring2x3.snap", "--export", "lammps", "run2", "--step",
                                     step_text(std::nextafter(period, 2.0 * period))}});
  EXPECT_EQ(longer.status, 2);
  EXPECT_TRUE(has(longer.err, "is longer than the shortest circle period")) << longer.err;
  EXPECT_FALSE(dir.exists("run2/in.ring"));
}

// The data file and the script change together: when the script cannot be written (here at a
// file-size limit that the data of a small snapshot fits under), the older pair stays as it
// was, the data of the other model with its own script, and nothing is left beside them.
TEST(Export, TheDataAndTheScriptChangeTogether) {
  RunFolder dir;
  default_example(dir);
  ASSERT_EQ(dir.run({.program = RINGINSPECT_EXE, .args = {"ring2x3.snap", "--export", "lammps", "out"}}).status, 0);
  const test_support::FolderState older = test_support::folder_state(dir.path() / "out");
  dir.write("small.snap", fixture::ring_text(0.3));
  ASSERT_LT(dir.read("out/ring.data").size(), 2000u);
  ASSERT_GT(dir.read("out/in.ring").size(), 2000u);
  Outcome o = dir.run({.program = RINGINSPECT_EXE,
                       .args = {"small.snap", "--export", "lammps", "out"},
                       .limits = {.file_size = 2000}});
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(has(o.err, "ringinspect: cannot export lammps out: out/in.ring: File too large (neither file was "
                         "changed)\n"))
      << o.err;
  EXPECT_FALSE(has(o.out, "lammps:")) << o.out;
  EXPECT_EQ(test_support::folder_state(dir.path() / "out"), older);
}

// ASE reads positions (angstrom), masses (daltons), charges and velocities (angstrom/fs, as
// `velo` for viewers that read that column, and as ASE's own velocities, atoms.get_velocities()
// in its unit of time, from the momenta) back as the snapshot holds them, converted by the
// trailer's scales and CODATA 2018.
TEST(Export, AseReadsTheXyzFileBack) {
  RunFolder dir;
  default_example(dir);
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"ring2x3.snap", "--export", "xyz", "ring.xyz"}});
  ASSERT_EQ(o.status, 0) << o.err;
  dir.write("read.py",
            "import json, ase.io, ase.units\n"
            "a = ase.io.read('ring.xyz')\n"
            "print(json.dumps({'symbols': a.get_chemical_symbols(),\n"
            "                  'positions': a.get_positions().tolist(),\n"
            "                  'masses': a.get_masses().tolist(),\n"
            "                  'charges': a.get_initial_charges().tolist(),\n"
            "                  'velo': a.arrays['velo'].tolist(), 'pbc': a.pbc.tolist(),\n"
            "                  'velocities': (a.get_velocities() * ase.units.fs).tolist()}))\n");
  Outcome py = dir.run({.program = SYSTEM_PYTHON, .args = {"read.py"}});
  ASSERT_EQ(py.status, 0) << py.err;
  nlohmann::json read = nlohmann::json::parse(py.out);

  auto snapshot = snapshot::read_snapshot_file((dir.path() / "ring2x3.snap").string());
  ASSERT_TRUE(std::holds_alternative<snapshot::Snapshot>(snapshot));
  const snapshot::Snapshot& s = std::get<snapshot::Snapshot>(snapshot);
  double angstrom = s.trailer.lU / 1e-10;
  double dalton = s.trailer.mTot / 1.66053906660e-27;
  double perFs = 1.0 / s.trailer.vInv * 1e-15 / 1e-10;
  ASSERT_EQ(read["masses"].size(), s.particles.size());
  EXPECT_EQ(read["symbols"][0], "C");  // the central body: 6 protons
  EXPECT_EQ(read["symbols"][1], "X");
  EXPECT_EQ(read["pbc"], nlohmann::json::array({false, false, false}));
  for (std::size_t k = 0; k < s.particles.size(); ++k) {
    const snapshot::Particle& p = s.particles[k];
    EXPECT_NEAR(read["masses"][k].get<double>(), p.mass * dalton, 1e-14 * p.mass * dalton) << k;
    EXPECT_EQ(read["charges"][k].get<double>(), p.charge) << k;
    double pos[] = {p.pos.x, p.pos.y, p.pos.z}, vel[] = {p.vel.x, p.vel.y, p.vel.z};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(read["positions"][k][i].get<double>(), pos[i] * angstrom, 1e-14 * 20.0) << k;
      EXPECT_NEAR(read["velo"][k][i].get<double>(), vel[i] * perFs, 1e-14 * 100.0) << k;
      EXPECT_NEAR(read["velocities"][k][i].get<double>(), vel[i] * perFs, 1e-13 * 100.0) << k;
    }
  }
}

// Both exports asked for in one run, each by its own --export: the table names the files of each,
// and the other order writes the same files.
TEST(Export, BothFormatsInOneRun) {
  RunFolder dir;
  default_example(dir);
  Outcome both = dir.run({.program = RINGINSPECT_EXE,
                          .args = test_support::words("ring2x3.snap --export lammps run --export xyz ring.xyz")});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_TRUE(has(both.out, "\nlammps: run/in.ring run/ring.data\nxyz: ring.xyz\n")) << both.out;
  Outcome swapped = dir.run({.program = RINGINSPECT_EXE,
                             .args = test_support::words("ring2x3.snap --export xyz other.xyz --export lammps other")});
  ASSERT_EQ(swapped.status, 0) << swapped.err;
  EXPECT_EQ(dir.read("ring.xyz"), dir.read("other.xyz"));
  EXPECT_EQ(dir.read("run/ring.data"), dir.read("other/ring.data"));
}

// An export that would land on the snapshot is refused before anything is read, and one that
// cannot be written leaves nothing behind; the options belong together.
TEST(Export, RefusalsAndWrongUse) {
  RunFolder dir;
  default_example(dir);
  std::string before = dir.read("ring2x3.snap");
  fs::create_directory(dir.path() / "same");
  fs::create_hard_link(dir.path() / "ring2x3.snap", dir.path() / "same" / "ring.data");
  fs::create_symlink("nowhere/else", dir.path() / "dangling");
  // Particle 2's mass (item 1 of its record, after the header's 25 items and particle 1's 16) made 0.
  dir.write("nomass.snap", fixture::with_token(before, 25 + 16 + 1, "0.0"));
  struct Case {
    const char* args;
    const char* message;
  };
  for (const Case& c : {
           Case{"ring2x3.snap --export xyz ring2x3.snap", "is the snapshot being read"},
           Case{"ring2x3.snap --export lammps same", "same/ring.data is the snapshot being read"},
           Case{"ring2x3.snap --export xyz no/such/folder.xyz", "cannot export xyz"},
           Case{"ring2x3.snap --export lammps dangling",
                "cannot export lammps dangling: dangling is a symbolic link to nowhere/else, which does not exist\n"},
           Case{"ring2x3.snap --export pdb out.pdb", "the formats are lammps"},
           Case{"ring2x3.snap --export xyz", "usage: ringinspect"},
           Case{"ring2x3.snap --export xyz r.xyz --step 0.1",
                "--step sets the time step of --export lammps"},
           Case{"ring2x3.snap --export lammps out --step -1", "--step needs a positive time step"},
           // What LAMMPS cannot run: "ERROR: Invalid mass value", "Invalid dump frequency" (a run
           // of one orbit of no step), "Expected integer parameter" and "Invalid run command N".
           Case{"nomass.snap --export lammps out", "cannot export lammps out: particle 2 has the mass 0: LAMMPS "
                                                   "integrates positive masses only\n"},
           Case{"ring2x3.snap --export lammps out --step 4",
                "cannot export lammps out: --step 4 is longer than the shortest circle period"},
           Case{"ring2x3.snap --export lammps out --step 1e300",
                "cannot export lammps out: --step 1e+300 is longer than the shortest circle period"},
           Case{"ring2x3.snap --export lammps out --step 1e-300",
                "cannot export lammps out: --step 1e-300 makes a run of one orbit of circle 1"},
           Case{"ring2x3.snap --export lammps out --step 0.1s", "--step: value '0.1s' is not a finite number"},
           // Each --export takes a format and a name: a word after them starts another.
           Case{"ring2x3.snap --export xyz r.xyz out", "--export out needs a name to write to"},
       }) {
    Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = test_support::words(c.args)});
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_TRUE(has(o.err, c.message)) << c.args << "\n" << o.err;
  }
  EXPECT_EQ(dir.read("ring2x3.snap"), before);
  EXPECT_FALSE(dir.exists("out"));
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 5u);  // the parameter file, the report, the phase file, the snapshot and nomass.snap
}

}  // namespace
