// How a whole run ends, seen from its files: the smallest particle set, a central body of no
// mass, the normal end over old files, and an unbound circle that stops before the snapshot.
#include <gtest/gtest.h>

#include <cmath>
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

TEST(RunEnd, CentralBodyAloneIsTheWholeSnapshot) {
  RunFolder dir;
  ParamFile().set(rec::kNC, 0).set(rec::kNQ, 1).write(dir.path());
  const test_support::Outcome out = dir.run();
  ASSERT_EQ(out.status, 0) << out.err;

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

  // The report block has its two headings and nothing between or after them.
  EXPECT_EQ(dir.read("ErKoLmVa.dat"),
            " Relative radii (R(I)/R0) of the circles and periods\r\n"
            " Coefficients A1(J,I) of the equations\r\n");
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

TEST(RunEnd, UnboundCircleLeavesTheSnapshotAsItWas) {
  // Two single charges at the same phase, the first just outside the second: the push of
  // the inner charge outweighs the pull of the centre on the outer one.
  RunFolder dir;
  ParamFile().set(rec::kNC, 2).set(rec::kNQ, 1).set(rec::kIPhs, 1).set(rec::kIRad, 1).write(dir.path());
  dir.write("radii.dat", "1 1.1\r\n2 1.0\r\n");
  const std::string old_snapshot = "an older snapshot\r\n";
  dir.write("snap.dat", old_snapshot);
  dir.write("ErKoLmVa.dat", std::string(5000, 'x'));
  const test_support::Outcome out = dir.run();
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.err, "");
  EXPECT_NE(out.out.find("*02Ko Error: nZ - As .LE.DZI *** "), std::string::npos) << out.out;

  EXPECT_EQ(dir.read("snap.dat"), old_snapshot);
  const std::vector<std::string> report = e2e::crlf_lines(dir.read("ErKoLmVa.dat"));
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].rfind(" *02Ko Error: nZ - As .LE.DZI *** ", 0), 0u) << report[0];
  EXPECT_NE(report[0].find(" J =           1 R(J) "), std::string::npos) << report[0];
  // The phase output was written before the check and stays.
  EXPECT_EQ(e2e::crlf_lines(dir.read("KoVaCfi1.dat")).size(), 2u);
}

}  // namespace
