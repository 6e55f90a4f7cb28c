// Runs whose parameter file cannot be read to its end: the *01 report with the values read so
// far, on the console and as the whole report file, and nothing else written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "records.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::ParamFile;
using test_support::RunFolder;
using run_test::right;

const std::string kZero = "0.000000000000000E+000";

// The items of the *01 message as they are shown: integers and reals as their texts, the name
// as its 12 characters.
struct Shown {
  std::string nC = "0", nQ = "0", nA = "0";
  std::string mP = kZero, mE = kZero, mN = kZero, qE = kZero, kD = kZero, tU = kZero, dR = kZero;
  std::string iRad = "0", iPhs = "0", iPhsFile = "0";
  std::string tR = kZero, tilt = kZero;
  std::string snapFile = std::string(12, '\0');
  std::string trlValue = "0";
};

// The five records of the message: after the text the integers take 11 columns, 12 with the
// blank that separates them from a number before them; a real takes 25 columns, its separator
// kept when it opens a record; the integer after the name has no separator.
std::vector<std::string> message(const Shown& v) {
  return {
      " *01Ko Error reading file KoVaLmp2.dat *** " + right(v.nC, 11) + right(v.nQ, 12) + right(v.nA, 12),
      right(v.mP, 25) + right(v.mE, 25) + right(v.mN, 25),
      right(v.qE, 25) + right(v.kD, 25) + right(v.tU, 25),
      right(v.dR, 25) + right(v.iRad, 12) + right(v.iPhs, 12) + right(v.iPhsFile, 12),
      right(v.tR, 25) + right(v.tilt, 25) + v.snapFile + right(v.trlValue, 11),
  };
}

// The values of the default parameter file as far as the records before `failed` set them.
Shown read_before(int failed) {
  Shown v;
  const auto set = [failed](int record) { return record < failed; };
  if (set(test_support::kNC)) v.nC = "2";
  if (set(test_support::kNQ)) v.nQ = "3";
  if (set(test_support::kNA)) v.nA = "12";
  if (set(test_support::kMP)) v.mP = "1.672620000000000E-027";
  if (set(test_support::kME)) v.mE = "9.109380000000001E-031";  // 9.10938e-31 is held a little above
  if (set(test_support::kMN)) v.mN = "1.674930000000000E-027";
  if (set(test_support::kQE)) v.qE = "1.602180000000000E-019";
  if (set(test_support::kKD)) v.kD = "1.112650000000000E-019";
  if (set(test_support::kTU)) v.tU = "1.000000000000000E-016";
  if (set(test_support::kDR)) v.dR = "1.000000000000000";
  if (set(test_support::kTR)) v.tR = "1.000000000000000";
  if (set(test_support::kTilt)) v.tilt = "5.000000000000000E-001";
  if (set(test_support::kSnapFile)) v.snapFile = "snap.dat    ";
  return v;
}

// Nothing but the parameter file and the report file is left in the folder.
void expect_only_report_written(const RunFolder& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ErKoLmVa.dat", "KoVaLmp2.dat"}));
}

TEST(ParameterFailure, EmptyFileShowsTheStartValues) {
  RunFolder dir;
  dir.write("KoVaLmp2.dat", "");
  const test_support::Outcome out = dir.run();
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.err, "");
  const std::string zero = "   0.000000000000000E+000";
  const std::string integer0 = "          0";
  const std::vector<std::string> expected = {
      " *01Ko Error reading file KoVaLmp2.dat *** " + integer0 + " " + integer0 + " " + integer0,
      zero + zero + zero,
      zero + zero + zero,
      zero + " " + integer0 + " " + integer0 + " " + integer0,
      zero + zero + std::string(12, '\0') + integer0,
  };
  EXPECT_EQ(dir.read("ErKoLmVa.dat"), run_test::file_of(expected));
  EXPECT_EQ(out.out, run_test::console_of(expected));
  expect_only_report_written(dir);
}

struct FailureCase {
  const char* what;
  int record;         // the record whose read fails
  int records;        // how many records the file holds
  std::string line;   // the failing record's text, when the file holds it
};

TEST(ParameterFailure, TheReportShowsTheValuesReadBeforeTheFailedRecord) {
  const FailureCase cases[] = {
      {"a real field that is not a number", test_support::kKD, 21,
       std::string(59, ' ') + "  1.2.3e4  "},
      {"a discarded field that is not a number", test_support::kScratch4, 21, "  abc       "},
      {"the last record missing", test_support::kTrlValue, 20, ""},
      {"an option field that is not a number", test_support::kIPhsFile, 21,
       std::string(59, ' ') + "   x "},
      {"an integer beyond 32 bits", test_support::kNQ, 21,
       std::string(59, ' ') + "  3000000000"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    ParamFile file;
    if (c.records == 21) file.line(c.record, c.line);
    file.write(dir.path(), c.records);
    dir.write("snap.dat", "an older snapshot");
    const test_support::Outcome out = dir.run();
    EXPECT_EQ(out.status, 0);
    const std::vector<std::string> expected = message(read_before(c.record));
    EXPECT_EQ(dir.read("ErKoLmVa.dat"), run_test::file_of(expected));
    EXPECT_EQ(out.out, run_test::console_of(expected));
    EXPECT_EQ(dir.read("snap.dat"), "an older snapshot");
    EXPECT_FALSE(dir.exists("KoVaCfi1.dat"));
  }
}

TEST(ParameterFailure, AnOldReportIsReplacedByTheMessage) {
  RunFolder dir;
  ParamFile().write(dir.path(), 20);
  dir.write("ErKoLmVa.dat", std::string(5000, 'x'));
  EXPECT_EQ(dir.run().status, 0);
  EXPECT_EQ(dir.read("ErKoLmVa.dat"), run_test::file_of(message(read_before(21))));
}

}  // namespace
