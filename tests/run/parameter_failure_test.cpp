// Runs whose parameter file cannot be read to its end: the *01 report with the values read so
// far, on the console and as the whole report file, and nothing else written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/state.hpp"
#include "recio/list_writer.hpp"
#include "records.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::ParamFile;
using test_support::RunFolder;

// The records of the *01 message for these values.
std::vector<std::string> failure_message(const model::Parameters& p) {
  // The calls follow the order in which the report shows the values, and finish() returns them
  // already split into records. The real dR comes before the three options, while tR and tilt come
  // after them, so moving a call changes the expected text.
  recio::ListLayout m;
  m.text("*01Ko Error reading file KoVaLmp2.dat *** ");
  m.integer(p.nC);
  m.integer(p.nQ);
  m.integer(p.nA);
  for (double v : {p.mP, p.mE, p.mN, p.qE, p.kD, p.tU, p.dR}) m.real(v);
  m.integer(p.iRad);
  m.integer(p.iPhs);
  m.integer(p.iPhsFile);
  m.real(p.tR);
  m.real(p.tilt);
  // Built with an explicit size so that NUL characters are kept: a name that was not read appears
  // in the report as twelve NULs, not as an empty text.
  m.text(std::string(p.snapFile.data(), p.snapFile.size()));
  m.integer(p.trlValue);
  return m.finish();
}

// The values of the default parameter file as far as the records before `failed` set them.
model::Parameters read_before(int failed) {
  // The failed record and those after it keep the start values of a fresh Parameters.
  // read_before(21) sets all thirteen values below. iRad, iPhs, iPhsFile and trlValue are left
  // out, so the expectation holds only while the default file gives them their start value, 0.
  model::Parameters p;
  const auto set = [failed](int record) { return record < failed; };
  if (set(test_support::kNC)) p.nC = 2;
  if (set(test_support::kNQ)) p.nQ = 3;
  if (set(test_support::kNA)) p.nA = 12;
  if (set(test_support::kMP)) p.mP = 1.67262e-27;
  if (set(test_support::kME)) p.mE = 9.10938e-31;
  if (set(test_support::kMN)) p.mN = 1.67493e-27;
  if (set(test_support::kQE)) p.qE = 1.60218e-19;
  if (set(test_support::kKD)) p.kD = 1.11265e-19;
  if (set(test_support::kTU)) p.tU = 1.0e-16;
  if (set(test_support::kDR)) p.dR = 1.0;
  if (set(test_support::kTR)) p.tR = 1.0;
  if (set(test_support::kTilt)) p.tilt = 0.5;
  if (set(test_support::kSnapFile)) p.snapFile = {'s', 'n', 'a', 'p', '.', 'd', 'a', 't', ' ', ' ', ' ', ' '};
  return p;
}

// Nothing but the parameter file and the report file is left in the folder.
void expect_only_report_written(const RunFolder& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  // Directory entries come in no particular order, so the names are sorted before the whole list
  // is compared.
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
  // Spelled out by hand instead of through failure_message, so the layout of the records is
  // checked here without relying on ListLayout.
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
  // In the last case 3000000000 exceeds 2147483647, so nQ is not taken on: the expected report
  // shows nC = 2, with nQ and the values after it as they started.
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
    // With 20 records the failing one is absent from the file, so there is no line to replace.
    if (c.records == 21) file.line(c.record, c.line);
    file.write(dir.path(), c.records);
    // Left in place beforehand to show that a failed reading neither overwrites nor removes an
    // earlier snapshot.
    dir.write("snap.dat", "an older snapshot");
    const test_support::Outcome out = dir.run();
    EXPECT_EQ(out.status, 0);
    const std::vector<std::string> expected = failure_message(read_before(c.record));
    EXPECT_EQ(dir.read("ErKoLmVa.dat"), run_test::file_of(expected));
    EXPECT_EQ(out.out, run_test::console_of(expected));
    EXPECT_EQ(dir.read("snap.dat"), "an older snapshot");
    EXPECT_FALSE(dir.exists("KoVaCfi1.dat"));
  }
}

// The 5000 characters are longer than the message, so comparing the whole file also shows that no
// tail of the old report remains.
TEST(ParameterFailure, AnOldReportIsReplacedByTheMessage) {
  RunFolder dir;
  ParamFile().write(dir.path(), 20);
  dir.write("ErKoLmVa.dat", std::string(5000, 'x'));
  EXPECT_EQ(dir.run().status, 0);
  EXPECT_EQ(dir.read("ErKoLmVa.dat"), run_test::file_of(failure_message(read_before(21))));
}

// Unlike an empty file, which gives the *01 report and status 0, an absent one ends with status 1
// and an error on the error stream, and not even a report file is created.
TEST(ParameterFailure, AMissingParameterFileIsARunTimeError) {
  RunFolder dir;
  const test_support::Outcome out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.out, "");
  EXPECT_NE(out.err.find("F6416"), std::string::npos) << out.err;
  EXPECT_NE(out.err.find("OPEN(KoVaLmp2.dat)"), std::string::npos) << out.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
