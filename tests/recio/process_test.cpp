// What the record layer does at process level: exit status, the report on standard error,
// records kept across a run-time error, the console device and names for blank file names.
#include <gtest/gtest.h>

#include <string>

#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::ParamFile;
using test_support::RunFolder;

// The run starts in a folder without a parameter file. The two absent files matter as much as the
// message: the failed open must not create the file it looked for, and the run must stop before it
// opens its report.
TEST(Process, MissingParameterFileIsAnOpenError) {
  RunFolder dir;
  auto out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, "\r\nrun-time error F6416: OPEN(KoVaLmp2.dat)\r\n- file not found\r\n");
  EXPECT_EQ(out.out, "");
  EXPECT_FALSE(dir.exists("KoVaLmp2.dat"));
  EXPECT_FALSE(dir.exists("ErKoLmVa.dat"));
}

// With dR = 4.0D+307 the sum for the third circle passes the largest double, about 1.8E+308, so
// the fault comes in the middle of a block.
TEST(Process, RecordsWrittenBeforeAnArithmeticFaultAreKept) {
  // The radii block is open with two records when the third radius overflows.
  RunFolder dir;
  ParamFile().set(test_support::kNC, 3).set(test_support::kDR, "4.0D+307").write(dir.path());
  auto out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
  std::string report = dir.read("ErKoLmVa.dat");
  // rfind with position 0 can match only at the start of the text, so this asks whether the report
  // begins with the title.
  EXPECT_EQ(report.rfind(" Devided on R0 radii of the circles\r\n", 0), 0u) << report;
  // An integer at the start of a record takes 12 columns, so circle 2 shows as eleven blanks and
  // "2". Record 2 must be there and record 3 must not.
  EXPECT_NE(report.find("\r\n           2 "), std::string::npos) << report;
  EXPECT_EQ(report.find("\r\n           3 "), std::string::npos) << report;
}

// nQ = 0 makes a divisor zero while the constants are worked out. KoVaCfi1.dat must not exist,
// because the run ends before it gets to that file.
TEST(Process, DivisionByZeroInTheConstants) {
  RunFolder dir;
  ParamFile().set(test_support::kNQ, 0).write(dir.path());
  auto out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n");
  EXPECT_FALSE(dir.exists("KoVaCfi1.dat"));
}

TEST(Process, InvalidOperationInACubeRoot) {
  RunFolder dir;
  ParamFile().set(test_support::kNA, -5).write(dir.path());
  auto out = dir.run();
  EXPECT_EQ(out.status, 1);
  // The first 29 characters reach up to the carriage return after MATH, so the wording of the
  // detail line is left open.
  EXPECT_EQ(out.err.substr(0, 29), "\r\nrun-time error M6101: MATH\r");
}

TEST(Process, ALongerReportFileIsCutAtTheFirstWrite) {
  RunFolder dir;
  ParamFile().write(dir.path());
  // The old file is longer than the new report. If the first write did not cut it, a tail of '#'
  // would remain after the new records.
  dir.write("ErKoLmVa.dat", std::string(10000, '#'));
  ASSERT_EQ(dir.run().status, 0);
  std::string report = dir.read("ErKoLmVa.dat");
  EXPECT_EQ(report.find('#'), std::string::npos);
  EXPECT_EQ(report.rfind(" Relative radii (R(I)/R0) of the circles and periods\r\n", 0), 0u);
}

TEST(Process, SnapshotOnTheConsoleDevice) {
  RunFolder dir;
  ParamFile().set(test_support::kSnapFile, "con.dat").write(dir.path());
  auto out = dir.run();
  EXPECT_EQ(out.status, 0);
  // A device name with an extension still means the console, so no file of that name may appear in
  // the folder.
  EXPECT_FALSE(dir.exists("con.dat"));
  // 54 console lines: the first character of each record is taken as carriage control.
  std::size_t lines = 0;
  // The search resumes two characters after a match, past the CR LF just counted.
  for (std::size_t p = out.out.find("\r\n"); p != std::string::npos; p = out.out.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 54u);
  EXPECT_EQ(out.out.substr(0, 24), "  0.000000000000000E+000");
}

// The quotes keep the blanks inside one argument, and the file name is that argument without them.
// Empty output shows that nothing was asked.
TEST(Process, BlankSnapshotNameFromTheCommandLine) {
  RunFolder dir;
  ParamFile().set(test_support::kSnapFile, "").write(dir.path());
  auto out = dir.run("' from-arg.dat '");
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, "");
  EXPECT_TRUE(dir.exists("from-arg.dat"));
}

TEST(Process, BlankSnapshotNameFromStandardInput) {
  RunFolder dir;
  ParamFile().set(test_support::kSnapFile, "").write(dir.path());
  // The first input line is empty, so the question comes a second time; the blanks around the
  // second answer are dropped. That is why the expected output holds the prompt twice.
  auto out = dir.run("", "\n  typed.dat \n");
  EXPECT_EQ(out.status, 0);
  const std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 5? ";
  EXPECT_EQ(out.out, prompt + "\r\n" + prompt + "\r\n");
  EXPECT_TRUE(dir.exists("typed.dat"));
}

TEST(Process, BlankNameWithStandardInputAtItsEnd) {
  RunFolder dir;
  ParamFile().set(test_support::kSnapFile, "").write(dir.path());
  auto out = dir.run("", "");
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, "\r\nrun-time error F6501: READ(CON)\r\n- end of file\r\n");
  EXPECT_TRUE(dir.exists("ErKoLmVa.dat"));  // the report block was written before
}

// The default model has two circles and the phase file one record, so the second read meets the
// end of the file.
TEST(Process, ShortPhaseFileEndsTheRunWithEndOfFile) {
  RunFolder dir;
  ParamFile().set(test_support::kIPhsFile, 1).write(dir.path());
  dir.write("KoVaCfi0.dat", "1 0.0\n");
  auto out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, "\r\nrun-time error F6501: READ(KoVaCfi0.dat)\r\n- end of file\r\n");
}

// Unlike the parameter file, a missing radii file is created by the open. The run then fails at
// the first read, and the new empty file stays in the folder.
TEST(Process, MissingRadiiFileIsLeftBehindEmpty) {
  RunFolder dir;
  ParamFile().set(test_support::kIRad, 1).set(test_support::kRadFile, "radii.dat").write(dir.path());
  auto out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, "\r\nrun-time error F6501: READ(radii.dat)\r\n- end of file\r\n");
  EXPECT_EQ(dir.read("radii.dat"), "");
}

}  // namespace
