// Runs that get through every stage: the report block, the phase files and the radii file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "records.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::ParamFile;
using test_support::RunFolder;

constexpr double kThird = 0.3333333333333333;
constexpr double kS = 0.5773502691896257;  // self-repulsion sum of a circle of three charges

double field(const std::string& record, std::size_t first, std::size_t width) {
  return std::strtod(record.substr(first, width).c_str(), nullptr);
}

// Two circles of three charges: circle 1 at R1 with phases 0, 2pi/3, 4pi/3, circle 2 at 2 R1
// turned by pi/3. On circle 1 the three charges of circle 2 push with 0, 1/9 and 0; on circle
// 2 the charges of circle 1 push with 2 / sqrt(3) twice and 4/9 once.
TEST(NormalRun, TwoCirclesOfThreeCharges) {
  RunFolder dir;
  ParamFile().write(dir.path());
  const test_support::Outcome out = dir.run();
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.err, "");

  const double R1 = std::pow(6.0 - kS, kThird);
  const double R2 = R1 * 2.0 * 1.0;
  const std::vector<std::string> report = run_test::records(dir.read("ErKoLmVa.dat"));
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[0], " Relative radii (R(I)/R0) of the circles and periods");
  // R1 = (6 - S)^(1/3) = 1.7568601182635350..., R2 = 2 R1.
  EXPECT_EQ(report[1].substr(0, 37), "           1        1.756860118263535");
  EXPECT_EQ(report[2].substr(0, 37), "           2        3.513720236527069");
  EXPECT_EQ(report[3], " Coefficients A1(J,I) of the equations");
  EXPECT_EQ(report[4], "    1    .5774E+00    .1111E+00");
  EXPECT_EQ(report[5], "    2    .2754E+01    .5774E+00");

  const long double As1 = kS + 1.0L / 9.0L;
  const long double As2 = 4.0L / std::sqrt(3.0L) + 4.0L / 9.0L + kS;
  const long double W1 = std::sqrt(static_cast<long double>(R1) * R1 * R1 / (6.0L - As1));
  const long double W2 = std::sqrt(static_cast<long double>(R2) * R2 * R2 / (6.0L - As2));
  ASSERT_EQ(report[1].size(), 62u);
  EXPECT_NEAR(field(report[1], 37, 25), static_cast<double>(W1), 1e-14);
  EXPECT_NEAR(field(report[2], 37, 25), static_cast<double>(W2), 1e-14);

  // Circle 2 starts half the angle of neighbouring charges, pi / 3, after circle 1.
  EXPECT_EQ(dir.read("KoVaCfi1.dat"),
            run_test::file_of({"           1   0.000000000000000E+000", "           2        1.047197551196598"}));
  EXPECT_EQ(run_test::records(dir.read("snap.dat")).size(), 54u);
}

TEST(NormalRun, RowsOfMoreThanTwentyCoefficientsGoOnInFurtherRecords) {
  // 21 single charges on circles that double in radius from one to the next: every circle
  // is held, and every row has 21 coefficients.
  RunFolder dir;
  ParamFile()
      .set(test_support::kNC, 21)
      .set(test_support::kNQ, 1)
      .set(test_support::kIRad, 1)
      .write(dir.path());
  std::string radii;
  for (int I = 1; I <= 21; ++I) radii += std::to_string(I) + " " + std::to_string(1 << (I - 1)) + "\n";
  dir.write("radii.dat", radii);
  const test_support::Outcome out = dir.run();
  ASSERT_EQ(out.status, 0) << out.out << out.err;
  const std::vector<std::string> report = run_test::records(dir.read("ErKoLmVa.dat"));
  ASSERT_EQ(report.size(), 1u + 21u + 1u + 2u * 21u);
  EXPECT_EQ(report[22], " Coefficients A1(J,I) of the equations");
  for (int J = 1; J <= 21; ++J) {
    SCOPED_TRACE(J);
    const std::string& first = report[static_cast<std::size_t>(21 + 2 * J)];
    const std::string& more = report[static_cast<std::size_t>(22 + 2 * J)];
    ASSERT_EQ(first.size(), 265u);
    ASSERT_EQ(more.size(), 18u);
    EXPECT_EQ(std::atoi(first.substr(0, 5).c_str()), J);
    // The 21st coefficient stands under the first, after the width of the row number.
    EXPECT_EQ(more.substr(0, 5), "     ");
    // A lone charge does not push itself: the diagonal is zero, wherever it falls.
    const std::string& diagonal_record = J <= 20 ? first : more;
    const std::size_t column = J <= 20 ? 5 + 13 * static_cast<std::size_t>(J - 1) : 5;
    EXPECT_EQ(diagonal_record.substr(column, 13), "    .0000E+00");
  }
}

TEST(NormalRun, StartPhasesAllZeroAreWrittenOut) {
  RunFolder dir;
  ParamFile().set(test_support::kNC, 3).set(test_support::kIPhs, 1).write(dir.path());
  ASSERT_EQ(dir.run().status, 0);
  EXPECT_EQ(dir.read("KoVaCfi1.dat"), run_test::file_of({"           1   0.000000000000000E+000",
                                                        "           2   0.000000000000000E+000",
                                                        "           3   0.000000000000000E+000"}));
}

TEST(NormalRun, OptionsAreReadFromColumns60To64Only) {
  // A 1 at the right end of the wider integer field lies beyond the option's field: the option
  // reads as blank, that is 0, so the phases are written out and no phase file is read.
  RunFolder dir;
  ParamFile().line(test_support::kIPhsFile, std::string(59, ' ') + "           1").write(dir.path());
  ASSERT_EQ(dir.run().status, 0);
  EXPECT_FALSE(dir.exists("KoVaCfi0.dat"));
  EXPECT_EQ(run_test::records(dir.read("KoVaCfi1.dat")).size(), 2u);
}

TEST(NormalRun, StartPhasesFromThePhaseInputFile) {
  // The file's phases equal the alternating pattern, so the run must match a run without the
  // file; the numbers the records carry are not looked at, and records past nC are not read.
  RunFolder pattern;
  ParamFile().write(pattern.path());
  ASSERT_EQ(pattern.run().status, 0);

  RunFolder dir;
  ParamFile().set(test_support::kIPhsFile, 1).set(test_support::kIPhs, 1).write(dir.path());
  dir.write("KoVaCfi0.dat", "5 0.0\n9, 1.0471975511965976\nnot read\n");
  dir.write("KoVaCfi1.dat", "an older phase file");
  ASSERT_EQ(dir.run().status, 0);
  EXPECT_EQ(dir.read("ErKoLmVa.dat"), pattern.read("ErKoLmVa.dat"));
  EXPECT_EQ(dir.read("KoVaCfi1.dat"), "an older phase file");

  // Both circles started at the same phase push each other differently.
  dir.write("KoVaCfi0.dat", "1 0.0\n2 0.0\n");
  ASSERT_EQ(dir.run().status, 0);
  EXPECT_NE(dir.read("ErKoLmVa.dat"), pattern.read("ErKoLmVa.dat"));
}

TEST(NormalRun, RadiiFromTheRadiiFileAreUsedAsTheyStand) {
  RunFolder dir;
  ParamFile().set(test_support::kIRad, 1).write(dir.path());
  dir.write("radii.dat", "7 1.5\n3 3.0\n");
  const test_support::Outcome out = dir.run();
  ASSERT_EQ(out.status, 0) << out.err;
  const std::vector<std::string> report = run_test::records(dir.read("ErKoLmVa.dat"));
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[1].substr(0, 37), "           1        1.500000000000000");
  EXPECT_EQ(report[2].substr(0, 37), "           2        3.000000000000000");
  // The ratio of the radii is that of computed radii, so the coefficients are the same.
  EXPECT_EQ(report[4], "    1    .5774E+00    .1111E+00");
}

}  // namespace
