// ringinspect as a script sees it: the table on standard output, messages on standard error,
// the exit status 0 (consistent and balanced), 1 (not) or 2 (unreadable, wrong use), and the
// picture.
#include <gtest/gtest.h>

#include <string>

#include "inspect/fixture.hpp"
#include "inspect/xml_check.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::Outcome;
using test_support::RunFolder;

// The arguments are one command line, quoting included, and file names in it are relative to the
// run folder.
Outcome inspect_in(const RunFolder& dir, const std::string& args) {
  return dir.run(args, "", RINGINSPECT_EXE);
}

// Plain substring search: blanks and line ends inside part count, so a part that ends in a newline
// also pins the end of its line.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The ring's speed balances the pull, so twice the kinetic energy equals |U| and the ratio prints
// as one. The tilt is given in radians: 0.1 is 5.729578 degrees.
TEST(Cli, BalancedRingPassesWithItsTable) {
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({.tilt = 0.1})));
  Outcome o = inspect_in(dir, "snap.dat");
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(has(o.out, "ringinspect: snap.dat\n"));
  EXPECT_TRUE(has(o.out, "  particles               4 (the central body and 3 charges on 1 circle)"));
  EXPECT_TRUE(has(o.out, "  virial ratio 2T/|U|     1.000000000000\n"));
  EXPECT_TRUE(has(o.out, "  tilt                    5.729578 degrees"));
  EXPECT_TRUE(has(o.out, "  circle  charges         radius [lU]"));
  EXPECT_TRUE(has(o.out, "       1        3     2.000000000e+00"));
  EXPECT_TRUE(has(o.out, "\nresult: consistent and balanced\n"));
}

// The force needed grows with the speed squared, 1.01^2 = 1.0201, while the pull stays. The
// residual is 0.0201 / 1.0201 = 0.0197. Particle 2 is the first charge, since the central body is
// particle 1.
TEST(Cli, FasterChargesFailAndShowTheResidual) {
  RunFolder dir;
  dir.write("snap.dat",
            fixture::snapshot_text(fixture::ring_snapshot({.tilt = 0.1, .speedFactor = 1.01})));
  Outcome o = inspect_in(dir, "snap.dat");
  EXPECT_EQ(o.status, 1) << o.out;
  EXPECT_TRUE(has(o.out, "1.97e-02  <-- above 1e-09\n"));
  EXPECT_TRUE(has(o.out, "largest residual 1.970e-02 (circle 1, particle 2) EXCEEDS 1e-09"));
  EXPECT_TRUE(has(o.out, "result: NOT BALANCED (largest residual 1.970e-02 in circle 1)"));
}

TEST(Cli, InconsistentHeaderFails) {
  RunFolder dir;
  inspect::Snapshot s = fixture::ring_snapshot({});
  // Only the header changes, so the particles' own sum no longer matches it. The file still reads
  // well, hence status 1 and not 2.
  s.header.L.z *= 1.001;
  dir.write("snap.dat", fixture::snapshot_text(s));
  Outcome o = inspect_in(dir, "snap.dat");
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(has(o.out, "  PROBLEM: the header's angular momentum"));
  EXPECT_TRUE(has(o.out, "result: NOT CONSISTENT (1 problem)\n"));
}

// A snapshot that cannot be read to its end must leave neither a partial table nor a picture.
TEST(Cli, TruncatedSnapshotGivesTheLineAndItem) {
  RunFolder dir;
  std::string text = fixture::snapshot_text(fixture::ring_snapshot({}));
  // Header 8 lines, four particles of 6 lines, then the first trailer line (4 items) only.
  std::size_t cut = 0;
  for (int lines = 0; lines < 8 + 4 * 6 + 1; ++lines) cut = text.find('\n', cut) + 1;
  dir.write("snap.dat", text.substr(0, cut));
  Outcome o = inspect_in(dir, "snap.dat --svg pic.svg");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "ringinspect: snap.dat line 33: the file ends inside the trailer record: "
                   "item 5 of 16 is missing\n");
  EXPECT_FALSE(dir.exists("pic.svg"));
}

TEST(Cli, WrongUseAndMissingFilesExitWithTwo) {
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({})));
  // No file name, an option without its value, two file names and an unknown option.
  for (const char* args : {"", "snap.dat --svg", "snap.dat other.dat", "--colour snap.dat"}) {
    Outcome o = inspect_in(dir, args);
    EXPECT_EQ(o.status, 2) << args;
    EXPECT_TRUE(has(o.err, "usage: ringinspect SNAPFILE [--svg OUT.svg]")) << args;
  }
  Outcome missing = inspect_in(dir, "none.dat");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "ringinspect: none.dat: cannot open the file\n");

  // The snapshot itself is good and would give 0; the folder that does not exist turns the status
  // into 2.
  Outcome unwritable = inspect_in(dir, "snap.dat --svg no/such/folder.svg");
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_EQ(unwritable.err, "ringinspect: cannot write no/such/folder.svg\n");

  // Help that was asked for goes to standard output with status 0, unlike the usage text after a
  // wrong call, which goes to standard error.
  Outcome help = inspect_in(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(has(help.out, "Exit status: 0 consistent and balanced"));
}

TEST(Cli, PictureOfOneRingIsWellFormedAndComplete) {
  RunFolder dir;
  // A name with XML's special characters, which the picture shows as its title.
  dir.write("a&b<c>.snap", fixture::snapshot_text(fixture::ring_snapshot({.tilt = 0.4})));
  // The single quotes keep the shell from acting on &, < and >. The option is joined to its value
  // by an equals sign here, while other tests separate them by a blank.
  Outcome o = inspect_in(dir, "'a&b<c>.snap' --svg=ring.svg");
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_TRUE(has(o.out, "picture: ring.svg\n"));
  xml_check::Summary svg = xml_check::parse(dir.read("ring.svg"));
  // Asserted first, because the checks below rely on what the parser collected.
  ASSERT_TRUE(svg.wellFormed) << svg.error;
  EXPECT_EQ(svg.root, "svg");
  EXPECT_EQ(svg.arrows, 3 + 1);  // one per charge and the legend's sample for the one speed
  // The parsed text shows the plain characters again only if the picture escaped them.
  EXPECT_TRUE(has(svg.text, "a&b<c>.snap"));
  EXPECT_TRUE(has(svg.text, "Seen along the rotation axis"));
  EXPECT_TRUE(has(svg.text, "Seen edge-on"));
  // 0.4 radians are 22.918 degrees, shown with two decimals.
  EXPECT_TRUE(has(svg.text, "tilt 22.92\u00b0"));
  EXPECT_TRUE(has(svg.text, "lengths in lU = 4.86e-12"));
  EXPECT_TRUE(has(svg.text, "consistent and balanced"));
}

TEST(Cli, PictureOfAHundredCirclesIsWellFormed) {
  // The body's charge of 400 matches the number of charges, and its mass leaves room for 400 of
  // 1e-5 each, so the masses add up to 1.
  inspect::Snapshot s = fixture::central_body(400.0, 1.0 - 400 * 1e-5);
  for (int i = 1; i <= 100; ++i) {
    // Radii run from 1 to 100 with four charges each; the growing phase turns every circle against
    // the one before.
    fixture::add_ring(s, {.charges = 4, .radius = 1.0 * i, .tilt = 0.3, .chargeMass = 1e-5,
                          .phase = 0.2 * i},
                      20.0 / std::sqrt(1.0 * i));
  }
  // Called once the last ring is in, so that it works on the complete set of particles.
  fixture::finish(s);
  RunFolder dir;
  dir.write("big.snap", fixture::snapshot_text(s));
  Outcome o = inspect_in(dir, "big.snap --svg big.svg");
  EXPECT_EQ(o.status, 1);  // the speeds are not the balanced ones
  xml_check::Summary svg = xml_check::parse(dir.read("big.svg"));
  ASSERT_TRUE(svg.wellFormed) << svg.error;
  EXPECT_TRUE(has(svg.text, "401 particles, 100 circles"));
  EXPECT_TRUE(has(svg.text, "NOT BALANCED"));
  // Each circle drawn in the face-on view, a line in the edge-on view; 400 charges in each.
  EXPECT_GE(svg.elements["circle"], 100 + 2 * 400);
}

}  // namespace
