// A run that meets a circle the centre cannot hold: the *02 report on the console and as the
// whole report file; the phase output file of the run stays, an older snapshot is left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::ParamFile;
using test_support::RunFolder;
using run_test::right;

// The two records of the message: after the first text the net pull takes 24 columns and the
// circle number 11, with no separator after a text; the last text is split after " R(J) " at
// column 80, and the radius follows its "= " on the second record.
std::vector<std::string> message(const std::string& net_pull, const std::string& J, const std::string& R) {
  return {" *02Ko Error: nZ - As .LE.DZI *** " + right(net_pull, 24) + " J = " + right(J, 11) + " R(J) ",
          " = " + right(R, 24)};
}

const std::string kZeroPhase = "0.000000000000000E+000";

std::string phase_record(const std::string& I, const std::string& phase) { return right(I, 12) + right(phase, 25); }

TEST(UnboundCircle, TheFirstCircleNotHeldEndsTheRun) {
  struct Case {
    const char* what;
    ParamFile params;
    std::string radii;
    std::vector<std::string> report;
    std::vector<std::string> phases;  // the phase output records written before the check
  };
  const ParamFile single_charges_in_line = ParamFile().set(test_support::kNQ, 1).set(test_support::kIPhs, 1);
  const Case cases[] = {
      // Three single charges on one ray at radii 1, 0.5 and 2: on the first the inner charge
      // pushes outward with exactly 4 units and the outer one inward with exactly 1, so the net
      // pull nZ - As is exactly 0.
      {"a net pull of exactly zero", ParamFile(single_charges_in_line).set(test_support::kNC, 3),
       "1 1.0\n2 0.5\n3 2.0\n", message(kZeroPhase, "1", "1.000000000000000"),
       {phase_record("1", kZeroPhase), phase_record("2", kZeroPhase), phase_record("3", kZeroPhase)}},
      // Circle 2 just outside circle 1 at the same phase is pushed out with 1 / (1 - 1/1.1)^2 =
      // 121 units against the pull of 2; circle 1, pulled outward by it, is held.
      {"an outer circle pushed out", single_charges_in_line, "1 1.0\n2 1.1\n",
       message("-119.000000000000600", "2", "1.100000000000000"),
       {phase_record("1", kZeroPhase), phase_record("2", kZeroPhase)}},
      // The same two charges the other way round: circle 1 is the one pushed out.
      {"an inner circle pushed out", single_charges_in_line, "1 1.1\r\n2 1.0\r\n",
       message("-119.000000000000600", "1", "1.100000000000000"),
       {phase_record("1", kZeroPhase), phase_record("2", kZeroPhase)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    ParamFile(c.params).set(test_support::kIRad, 1).write(dir.path());
    dir.write("radii.dat", c.radii);
    dir.write("ErKoLmVa.dat", "an older report that is longer than the message" + std::string(200, 'x'));
    dir.write("snap.dat", "an older snapshot");
    const test_support::Outcome out = dir.run();
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.err, "");
    ASSERT_EQ(c.report[0].size(), 80u);
    EXPECT_EQ(dir.read("ErKoLmVa.dat"), run_test::file_of(c.report));
    EXPECT_EQ(out.out, run_test::console_of(c.report));
    EXPECT_EQ(dir.read("KoVaCfi1.dat"), run_test::file_of(c.phases));
    EXPECT_EQ(dir.read("snap.dat"), "an older snapshot");
  }
}

}  // namespace
