// How a whole run ends, seen from its files: the smallest particle set, a central body of no
// mass, and the normal end over old files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/snapshot_file.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::ParamFile;
using test_support::RunFolder;
namespace rec = test_support;

const std::string kZeroReal = "0.000000000000000E+000";

// Without circles the central body is the whole snapshot, whether the radii and the start phases
// are computed or read: the files named for reading are opened, and so created, but not read.
TEST(RunEnd, CentralBodyAloneIsTheWholeSnapshot) {
  struct Case {
    const char* what;
    ParamFile params;
    std::vector<std::string> empty;  // files the run leaves empty
  };
  const ParamFile no_circles = ParamFile().set(rec::kNC, 0).set(rec::kNQ, 1);
  const Case cases[] = {
      {"radii computed, phases written", no_circles, {"KoVaCfi1.dat"}},
      {"radii from a file", ParamFile(no_circles).set(rec::kIRad, 1), {"KoVaCfi1.dat", "radii.dat"}},
      {"phases from a file", ParamFile(no_circles).set(rec::kIPhsFile, 1), {"KoVaCfi0.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    c.params.write(dir.path());
    const test_support::Outcome out = dir.run();
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "");

    std::set<std::string> names{"KoVaLmp2.dat", "ErKoLmVa.dat", "snap.dat"};
    names.insert(c.empty.begin(), c.empty.end());
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      found.insert(entry.path().filename().string());
    }
    EXPECT_EQ(found, names);
    for (const std::string& name : c.empty) EXPECT_EQ(dir.read(name), "") << name;

    // The report block has its two headings and nothing between or after them.
    EXPECT_EQ(dir.read("ErKoLmVa.dat"),
              " Relative radii (R(I)/R0) of the circles and periods\r\n"
              " Coefficients A1(J,I) of the equations\r\n");

    const std::string text = dir.read("snap.dat");
    EXPECT_EQ(e2e::crlf_lines(text).size(), 8u + 6u + 4u);
    const e2e::Snapshot snap = e2e::read_snapshot(text);
    EXPECT_EQ(snap.count(), 1);
    EXPECT_EQ(snap.header[23].text, "1");  // nearest cube root of nP + 1 = 2
    EXPECT_EQ(snap.header[1].text, "1.000000000000000");
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(snap.header[static_cast<std::size_t>(4 + d)].text, kZeroReal);
      EXPECT_EQ(snap.header[static_cast<std::size_t>(7 + d)].text, kZeroReal);
    }
    const e2e::Particle& body = snap.particles.at(0);
    EXPECT_EQ(body.items[0].text, "1.000000000000000");
    for (std::size_t i = 1; i <= 12; ++i) EXPECT_EQ(body.items[i].text, kZeroReal) << i;
    EXPECT_GT(body.rad, 0.0);
    EXPECT_EQ(body.items[15].text, kZeroReal);  // charge nZ = 0
    EXPECT_EQ(snap.trailer[1].text, "1");
  }
}

TEST(RunEnd, MasslessCentralBodyStaysAtTheOriginOfTheCentredSet) {
  // No proton mass and no neutrons: the central body weighs nothing. Two single charges on
  // opposite sides at radii r and 2r put the centre of mass off the centre of the circles.
  RunFolder dir;
  ParamFile().set(rec::kNC, 2).set(rec::kNQ, 1).set(rec::kNA, 2).set(rec::kMP, "0.0").write(dir.path());
  const test_support::Outcome out = dir.run();
  ASSERT_EQ(out.status, 0) << out.err;

  const e2e::Snapshot snap = e2e::read_snapshot(dir.read("snap.dat"));
  ASSERT_EQ(snap.count(), 3);
  const e2e::Particle& body = snap.particles[0];
  EXPECT_EQ(body.items[0].text, kZeroReal);
  for (std::size_t i = 1; i <= 6; ++i) EXPECT_EQ(body.items[i].text, kZeroReal) << i;
  EXPECT_EQ(body.chg, 2.0);
  EXPECT_EQ(snap.mMax(), 0.5);

  // The charges sit at +1.5 r and -1.5 r about their centre of mass, not at r and -2r.
  const e2e::Particle& inner = snap.particles[1];
  const e2e::Particle& outer = snap.particles[2];
  EXPECT_GT(inner.x[0], 0.0);
  EXPECT_NEAR(inner.x[0] + outer.x[0], 0.0, 1e-14 * inner.x[0]);
  EXPECT_NEAR(inner.mass + outer.mass, 1.0, 1e-15);
}

TEST(RunEnd, NormalEndReplacesOldFilesWholly) {
  RunFolder dir;
  ParamFile().write(dir.path());
  const std::string old_text(5000, 'x');
  dir.write("ErKoLmVa.dat", old_text);
  dir.write("snap.dat", old_text);
  dir.write("KoVaCfi1.dat", old_text);
  const test_support::Outcome out = dir.run();
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.err, "");

  // The report holds the final block only: the radii block written on the way is gone.
  const std::vector<std::string> report = e2e::crlf_lines(dir.read("ErKoLmVa.dat"));
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[0], " Relative radii (R(I)/R0) of the circles and periods");
  EXPECT_EQ(report[3], " Coefficients A1(J,I) of the equations");
  EXPECT_EQ(e2e::crlf_lines(dir.read("KoVaCfi1.dat")).size(), 2u);
  EXPECT_EQ(e2e::crlf_lines(dir.read("snap.dat")).size(), 8u + 7u * 6u + 4u);
}

}  // namespace
