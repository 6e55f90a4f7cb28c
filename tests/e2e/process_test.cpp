// What the record layer does at process level: records kept across a run-time error, the cut of
// an older file, the console device and names for blank file names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records.hpp"
#include "support/folder_state.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::ParamFile;
using test_support::RunFolder;

using run_test::kPrompt;

// The report of a run of the default parameters: two circles of three charges.
const std::string kReport = run_test::file_of({
    " Relative radii (R(I)/R0) of the circles and periods",
    "           1        1.756860118263535        1.010405274267908",
    "           2        3.513720236527069        4.031739028842568",
    " Coefficients A1(J,I) of the equations",
    "    1    .5774E+00    .1111E+00",
    "    2    .2754E+01    .5774E+00",
});

TEST(Process, RecordsWrittenBeforeAnArithmeticFaultAreKept) {
  // The radii block is open with two records when the third radius overflows.
  RunFolder dir;
  ParamFile().set(test_support::kNC, 3).set(test_support::kDR, "4.0D+307").write(dir.path());
  auto out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
  std::string report = dir.read("ErKoLmVa.dat");
  EXPECT_EQ(report.rfind(" Devided on R0 radii of the circles\r\n", 0), 0u) << report;
  EXPECT_NE(report.find("\r\n           2 "), std::string::npos) << report;
  EXPECT_EQ(report.find("\r\n           3 "), std::string::npos) << report;
}

TEST(Process, ALongerReportFileIsCutAtTheFirstWrite) {
  RunFolder dir;
  ParamFile().write(dir.path());
  dir.write("ErKoLmVa.dat", std::string(10000, '#'));
  ASSERT_EQ(dir.run().status, 0);
  EXPECT_EQ(dir.read("ErKoLmVa.dat"), kReport);
}

TEST(Process, SnapshotOnTheConsoleDevice) {
  RunFolder dir;
  ParamFile().set(test_support::kSnapFile, "con.dat").write(dir.path());
  auto out = dir.run();
  EXPECT_EQ(out.status, 0);
  EXPECT_FALSE(dir.exists("con.dat"));
  // 54 console lines: the first character of each record is taken as carriage control.
  std::size_t lines = 0;
  for (std::size_t p = out.out.find("\r\n"); p != std::string::npos; p = out.out.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 54u);
  EXPECT_EQ(out.out.substr(0, 24), "  0.000000000000000E+000");
}

TEST(Process, ABlankSnapshotNameIsTakenFromTheCommandLineOrAskedFor) {
  RunFolder plain;
  ParamFile().write(plain.path());
  ASSERT_EQ(plain.run().status, 0);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    std::string out;   // the prompt, once for every name asked for
    std::string file;  // the snapshot's name
  };
  const Case cases[] = {
      {"from the command line", {" from-arg.dat "}, "", "", "from-arg.dat"},
      {"typed after a blank reply", {}, "\n  typed.dat \n", kPrompt + "\r\n" + kPrompt + "\r\n", "typed.dat"},
      // Only alone is --help answered: beside another argument, or as a path, it is a name.
      {"--help beside another argument", {"--help", "x"}, "", "", "--help"},
      {"--help as a path", {"./--help"}, "", "", "--help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    ParamFile().set(test_support::kSnapFile, "").write(dir.path());
    auto out = dir.run({.args = c.args, .input = c.input});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out, c.out);
    EXPECT_EQ(dir.read(c.file), plain.read("snap.dat"));
  }
}

// `--help` or `--version` as the only argument prints the usage or the version and touches no
// file: in a folder whose snapshot name is blank (it was the snapshot's name), in one that runs
// (the run went on without a word), in one without a parameter file (F6416).
TEST(Process, HelpOrVersionAloneTouchesNoFile) {
  struct Folder {
    const char* what;
    std::function<void(const RunFolder&)> fill;
  };
  const Folder folders[] = {
      {"a blank snapshot name", [](const RunFolder& d) { ParamFile().set(test_support::kSnapFile, "").write(d.path()); }},
      {"a folder that runs", [](const RunFolder& d) { ParamFile().write(d.path()); }},
      {"no parameter file", [](const RunFolder&) {}},
  };
  for (const Folder& f : folders) {
    for (const char* asked : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(f.what) + ", " + asked);
      RunFolder dir;
      f.fill(dir);
      const test_support::FolderState before = test_support::folder_state(dir.path());
      const test_support::Outcome out = dir.run({.args = {asked}});
      EXPECT_EQ(out.status, 0);
      EXPECT_EQ(out.err, "");
      if (std::string(asked) == "--version") {
        EXPECT_EQ(out.out, std::string("ringinit ") + RINGINIT_VERSION + "\n");
      } else {
        EXPECT_EQ(out.out.rfind("usage: ringinit [NAME...]\n", 0), 0u) << out.out;
      }
      EXPECT_EQ(test_support::folder_state(dir.path()), before);
    }
  }
}

}  // namespace
