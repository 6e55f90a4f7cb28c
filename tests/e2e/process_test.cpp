// What the record layer does at process level: records kept across a run-time error, the cut of
// an older file, the console device, names for blank file names, and free-form input that ends
// too soon.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "records.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::ParamFile;
using test_support::RunFolder;

const std::string kPrompt = "File name missing or blank - please enter file name\r\nUNIT 5? ";

// The files of a run of the default parameters: two circles of three charges.
const std::string kPhaseOutput = run_test::file_of({
    "           1   0.000000000000000E+000",
    "           2        1.047197551196598",
});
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
    std::string args, input;
    std::string out;   // the prompt, once for every name asked for
    std::string file;  // the snapshot's name
  };
  const Case cases[] = {
      {"from the command line", "' from-arg.dat '", "", "", "from-arg.dat"},
      {"typed after a blank reply", "", "\n  typed.dat \n", kPrompt + "\r\n" + kPrompt + "\r\n", "typed.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    ParamFile().set(test_support::kSnapFile, "").write(dir.path());
    auto out = dir.run(c.args, c.input);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out, c.out);
    EXPECT_EQ(dir.read(c.file), plain.read("snap.dat"));
  }
}

// Free-form input that ends before the run has read what it needs, from a file or from the reply
// to the prompt: the run ends with an end of file on that unit. The stages before it have written
// their files whole; a missing input file is left behind empty.
TEST(Process, ShortFreeFormInputEndsTheRunWithEndOfFile) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    ParamFile params;
    Files inputs;  // written into the folder before the run
    std::string err;
    std::string out;
    Files after;  // every file in the folder afterwards but the parameter file, with its content
  };
  const ParamFile phases_read = ParamFile().set(test_support::kIPhsFile, 1);
  const ParamFile radii_read = ParamFile().set(test_support::kIRad, 1);
  const auto end_of = [](const std::string& file) {
    return "\r\nrun-time error F6501: READ(" + file + ")\r\n- end of file\r\n";
  };
  const Case cases[] = {
      {"a phase input file of one record for two circles", phases_read, {{"KoVaCfi0.dat", "1 0.0\n"}},
       end_of("KoVaCfi0.dat"), "", {{"KoVaCfi0.dat", "1 0.0\n"}}},
      {"no phase input file", phases_read, {}, end_of("KoVaCfi0.dat"), "", {{"KoVaCfi0.dat", ""}}},
      {"a radii file of one record for two circles", radii_read, {{"radii.dat", "1 1.5\n"}},
       end_of("radii.dat"), "", {{"KoVaCfi1.dat", kPhaseOutput}, {"radii.dat", "1 1.5\n"}}},
      {"no radii file", radii_read, {}, end_of("radii.dat"), "",
       {{"KoVaCfi1.dat", kPhaseOutput}, {"radii.dat", ""}}},
      {"a blank snapshot name and no reply", ParamFile().set(test_support::kSnapFile, ""), {}, end_of("CON"),
       kPrompt + "\r\n", {{"ErKoLmVa.dat", kReport}, {"KoVaCfi1.dat", kPhaseOutput}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    c.params.write(dir.path());
    for (const auto& [name, text] : c.inputs) dir.write(name, text);
    const test_support::Outcome out = dir.run();
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, c.err);
    EXPECT_EQ(out.out, c.out);
    Files after;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "KoVaLmp2.dat") after.emplace_back(name, dir.read(name));
    }
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, c.after);
  }
}

}  // namespace
