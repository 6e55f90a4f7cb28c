// A run that meets a circle the centre cannot hold: the *02 report on the console and as the
// whole report file; the phase output file of the run stays, no snapshot is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recio/list_writer.hpp"
#include "records.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::ParamFile;
using test_support::RunFolder;

std::vector<std::string> unbound_message(double netPull, int J, double R) {
  recio::ListLayout m;
  m.text("*02Ko Error: nZ - As .LE.DZI *** ");
  m.real(netPull);
  m.text(" J = ");
  m.integer(J);
  m.text(" R(J) = ");
  m.real(R);
  return m.finish();
}

// Three single charges on one ray, read at radii 1, 0.5 and 2: on the first the inner charge
// pushes outward with exactly 4 units and the outer one inward with exactly 1, so the net pull
// nZ - As is exactly 0.
TEST(UnboundCircle, ANetPullOfExactlyZeroEndsTheRun) {
  RunFolder dir;
  ParamFile()
      .set(test_support::kNC, 3)
      .set(test_support::kNQ, 1)
      .set(test_support::kIPhs, 1)
      .set(test_support::kIRad, 1)
      .write(dir.path());
  dir.write("radii.dat", "1 1.0\n2 0.5\n3 2.0\n");
  dir.write("ErKoLmVa.dat", "an older report that is longer than the message");
  const test_support::Outcome out = dir.run();
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.err, "");

  const std::vector<std::string> expected = unbound_message(0.0, 1, 1.0);
  // The message is split inside its third text: "= " and the radius go on a record of their own.
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(expected[0].size(), 80u);
  EXPECT_EQ(expected[1], " =        1.000000000000000");
  EXPECT_EQ(dir.read("ErKoLmVa.dat"), run_test::file_of(expected));
  EXPECT_EQ(out.out, run_test::console_of(expected));

  EXPECT_EQ(dir.read("KoVaCfi1.dat"),
            run_test::file_of({"           1   0.000000000000000E+000",
                               "           2   0.000000000000000E+000",
                               "           3   0.000000000000000E+000"}));
  EXPECT_FALSE(dir.exists("snap.dat"));
}

TEST(UnboundCircle, TheFirstFailingCircleIsReportedWithItsRadius) {
  // Circle 2 just outside circle 1 at the same phase is pushed out beyond the pull of the
  // centre; circle 1, pulled outward by it, is held.
  RunFolder dir;
  ParamFile()
      .set(test_support::kNC, 2)
      .set(test_support::kNQ, 1)
      .set(test_support::kIPhs, 1)
      .set(test_support::kIRad, 1)
      .write(dir.path());
  dir.write("radii.dat", "1 1.0\n2 1.1\n");
  dir.write("snap.dat", "an older snapshot");
  const test_support::Outcome out = dir.run();
  EXPECT_EQ(out.status, 0);
  const std::vector<std::string> report = run_test::records(dir.read("ErKoLmVa.dat"));
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].substr(0, 34), " *02Ko Error: nZ - As .LE.DZI *** ");
  EXPECT_EQ(report[0].substr(58, 16), " J =           2");
  EXPECT_EQ(report[1], " =        1.100000000000000");
  // 2 - 1 / (1 - 1 / 1.1)^2 = 2 - 121, to rounding.
  EXPECT_NEAR(std::stod(report[0].substr(34, 24)), -119.0, 1e-9);
  EXPECT_EQ(out.out, run_test::console_of(report));
  EXPECT_EQ(dir.read("snap.dat"), "an older snapshot");
}

}  // namespace
