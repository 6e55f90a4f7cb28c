// The files a forecast writes for other programs, read back by them: the trajectory by the real
// ASE (positions, masses, and velocities as ASE's own), the end state by ringinspect's reader
// and checks, as a snapshot that another run takes up; and an interrupted forecast, whose
// standard output ends on a whole line and whose files are not left half written.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>

#include "ringinspect/inspect_run.hpp"
#include "snapshot/diagnose.hpp"
#include "snapshot/snapshot_reader.hpp"
#include "support/files.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

using inspect_test::inspect_in;
using test_support::has;
using test_support::Outcome;
using test_support::RunFolder;
using test_support::Spawned;

// Three charges about a body of charge 3 with the units of a physical snapshot (the fixture's
// trailer), tilted out of the 1-2 plane.
void three_charges(const RunFolder& dir) {
  dir.write("snap.dat", fixture::snapshot_text(
                            fixture::ring_snapshot({.charges = 3, .radius = 2.0, .tilt = 0.2})));
}

snapshot::Snapshot read_back(const RunFolder& dir, const std::string& name) {
  auto read = snapshot::read_snapshot_file((dir.path() / name).string());
  if (auto* error = std::get_if<snapshot::ReadError>(&read)) {
    ADD_FAILURE() << name << " line " << error->line << ": " << error->what;
    return {};
  }
  return std::get<snapshot::Snapshot>(read);
}

// Every frame at its sampling time, in the units of --export xyz; the last frame is the end state,
// which reads back as a consistent snapshot of the same particles (only their places and speeds
// moved) with the header's totals its own.
TEST(ForecastFiles, TheTrajectoryAndTheEndStateReadBackInTheirPrograms) {
  RunFolder dir;
  three_charges(dir);
  Outcome o = inspect_in(
      dir, "snap.dat --until 1 --every 0.25 --trajectory t.xyz --end-state end.snap --json");
  ASSERT_EQ(o.status, 0) << o.err;
  auto doc = nlohmann::json::parse(o.out);
  ASSERT_EQ(doc["exports"].size(), 2u) << doc["exports"];
  EXPECT_EQ(doc["exports"][0]["format"], "trajectory");
  EXPECT_EQ(doc["exports"][0]["written"], true);
  EXPECT_EQ(doc["exports"][1]["format"], "end state");
  EXPECT_EQ(doc["exports"][1]["written"], true);

  dir.write(
      "read.py",
      "import json, ase.io, ase.units\n"
      "frames = ase.io.read('t.xyz', index=':')\n"
      "print(json.dumps([{'time': float(a.info['time_tU']), 'symbols': a.get_chemical_symbols(),\n"
      "                   'positions': a.get_positions().tolist(), 'masses': "
      "a.get_masses().tolist(),\n"
      "                   'velocities': (a.get_velocities() * ase.units.fs).tolist()} for a in "
      "frames]))\n");
  Outcome py = dir.run({.program = SYSTEM_PYTHON, .args = {"read.py"}});
  ASSERT_EQ(py.status, 0) << py.err;
  nlohmann::json frames = nlohmann::json::parse(py.out);
  ASSERT_EQ(frames.size(), 5u);
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_DOUBLE_EQ(frames[i]["time"].get<double>(), 0.25 * static_cast<double>(i)) << i;
  EXPECT_EQ(frames[0]["symbols"][0], "Li");  // the central body: 3 protons
  EXPECT_EQ(frames[0]["symbols"][1], "X");

  const snapshot::Snapshot start = read_back(dir, "snap.dat");
  const snapshot::Snapshot end = read_back(dir, "end.snap");
  ASSERT_EQ(end.particles.size(), start.particles.size());
  const snapshot::Diagnostics d = snapshot::diagnose(end);
  EXPECT_TRUE(d.consistent()) << d.problems.front();
  // The units of the trailer, the CODATA 2018 constants: angstrom, angstrom per femtosecond.
  const double angstrom = start.trailer.lU / 1e-10,
               perFs = 1.0 / start.trailer.vInv * 1e-15 / 1e-10;
  const nlohmann::json& last = frames.back();
  for (std::size_t k = 0; k < end.particles.size(); ++k) {
    const snapshot::Particle &p = end.particles[k], &p0 = start.particles[k];
    EXPECT_EQ(p.mass, p0.mass);
    EXPECT_EQ(p.charge, p0.charge);
    EXPECT_EQ(p.radius, p0.radius);
    const double pos[] = {p.pos.x, p.pos.y, p.pos.z}, vel[] = {p.vel.x, p.vel.y, p.vel.z};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(last["positions"][k][i].get<double>(), pos[i] * angstrom, 1e-14 * 20.0 * angstrom)
          << k;
      EXPECT_NEAR(last["velocities"][k][i].get<double>(), vel[i] * perFs, 1e-13 * perFs * 2e3) << k;
    }
  }
  // The charges have moved: the end is not the start written again.
  EXPECT_GT(snapshot::norm(end.particles[1].pos - start.particles[1].pos), 0.1);
  EXPECT_EQ(end.header.hdrValue, start.header.hdrValue);
  EXPECT_EQ(end.trailer.mTot, start.trailer.mTot);
  EXPECT_EQ(end.trailer.lU, start.trailer.lU);

  // ringinspect takes the end state up as it takes any snapshot.
  Outcome again = inspect_in(dir, "end.snap --until 0.5");
  EXPECT_NE(again.status, 2) << again.err;
  EXPECT_TRUE(has(again.out, "\nforecast: ")) << again.out;
}

// Stopped at a whole step by SIGINT or SIGTERM: the series or the table ends on a whole line (the
// table with why it stopped), the program ends as the signal ends it, and the trajectory it was
// writing is not left behind. The program is held once its output has begun, so that the signal
// surely meets the integration.
TEST(ForecastFiles, AnInterruptedForecastEndsOnAWholeLine) {
  RunFolder dir;
  three_charges(dir);
  struct Case {
    const char* args;
    int signal;
    const char* lastWords;  // in the output's last line, the verdict; empty: a CSV row
  };
  const Case cases[] = {
      {"snap.dat --until 1e5 --every 0.01 --csv --long --trajectory t.xyz", SIGINT, ""},
      {"snap.dat --until 1e5 --every 0.01 --csv --long --trajectory t.xyz", SIGTERM, ""},
      {"snap.dat --until 1e5 --long --trajectory t.xyz", SIGTERM, "orbits of circle 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Spawned run(dir.path(), {.program = RINGINSPECT_EXE, .args = test_support::words(c.args)});
    const bool csv = c.lastWords[0] == '\0';
    // The series has begun, or (the table) the forecast runs: its trajectory has its first frame,
    // which the forecast writes once it has started (the check's report before it is no sign:
    // the program may be held between the two).
    ASSERT_TRUE(run.stop_when([&] {
      if (csv) {
        const std::string out = run.output();
        return std::count(out.begin(), out.end(), '\n') > 100;
      }
      std::error_code unknown;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path(), unknown)) {
        if (entry.path().filename().string().ends_with(".part") && entry.file_size(unknown) > 0) return true;
      }
      return false;
    })) << "the forecast ended before the program could be stopped";
    run.signal(c.signal);
    run.resume();
    Outcome o = run.wait();
    EXPECT_EQ(o.signal, c.signal) << o.err;
    ASSERT_FALSE(o.out.empty());
    EXPECT_EQ(o.out.back(), '\n');
    std::istringstream lines(o.out);
    std::string line, last;
    while (std::getline(lines, line)) {
      if (csv) {
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 7) << line;
      }
      last = line;
    }
    if (!csv) {
      EXPECT_TRUE(has(o.out, "\nstopped:  interrupted at t = ")) << o.out;
      EXPECT_TRUE(last.starts_with("forecast: ") && has(last, c.lastWords)) << last;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name == "t.xyz" || name.ends_with(".part")) << name;
    }
  }
}

}  // namespace
