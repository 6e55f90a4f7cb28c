// The bundled examples, run as a user runs them: every file they write must equal the files
// under tests/e2e/expected, which tests/e2e/derive/derive_expected.py derives apart from the
// program (and regenerates with --write).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/snapshot_file.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = RINGINIT_SOURCE_DIR;

struct Example {
  std::string folder;
  std::string snapshot;
  std::vector<std::string> written;  // files the run writes, besides its inputs
};

const std::vector<Example> kExamples{
    {"default", "ring2x3.snap", {"ErKoLmVa.dat", "KoVaCfi1.dat", "ring2x3.snap"}},
    {"radii", "ring3x4.snap", {"ErKoLmVa.dat", "KoVaCfi1.dat", "ring3x4.snap"}},
    {"phases", "ring3x2.snap", {"ErKoLmVa.dat", "ring3x2.snap"}},
};

using test_support::read_file;

// Runs the example in a fresh folder holding copies of its input files.
class ExampleRun : public ::testing::TestWithParam<Example> {
 protected:
  test_support::Outcome run_example() {
    for (const auto& entry : fs::directory_iterator(kSource / "examples" / GetParam().folder)) {
      inputs_.insert(entry.path().filename().string());
      fs::copy_file(entry.path(), folder_.path() / entry.path().filename());
    }
    return folder_.run();
  }
  test_support::RunFolder folder_;
  std::set<std::string> inputs_;
};

TEST_P(ExampleRun, WritesExactlyTheExpectedFiles) {
  const Example& ex = GetParam();
  const test_support::Outcome out = run_example();
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.err, "");

  std::set<std::string> all = inputs_;
  all.insert(ex.written.begin(), ex.written.end());
  EXPECT_EQ(test_support::names_in(folder_.path()), std::vector<std::string>(all.begin(), all.end()));
  for (const std::string& name : ex.written) {
    SCOPED_TRACE(name);
    EXPECT_EQ(folder_.read(name), read_file(kSource / "tests/e2e/expected" / ex.folder / name));
  }
}

TEST_P(ExampleRun, SnapshotRecordsHaveTheirFixedShape) {
  const Example& ex = GetParam();
  ASSERT_EQ(run_example().status, 0);
  const std::vector<std::string> lines = e2e::crlf_lines(folder_.read(ex.snapshot));
  const e2e::Snapshot snap = e2e::read_snapshot(folder_.read(ex.snapshot));
  const std::size_t n = static_cast<std::size_t>(snap.count());
  ASSERT_EQ(lines.size(), 8 + 6 * n + 4);

  // Header: five lines of three reals, then 74, 62 and 62 characters as the integers fall.
  const std::vector<std::size_t> header{75, 75, 75, 75, 75, 74, 62, 62};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(lines[i].size(), header[i]) << "header line " << i + 1;
  for (std::size_t i = 8; i < 8 + 6 * n; ++i) {
    EXPECT_EQ(lines[i].size(), (i - 8) % 6 == 5 ? 25u : 75u) << "particle line " << i - 7;
  }
  const std::vector<std::size_t> trailer{74, 73, 72, 12};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[8 + 6 * n + i].size(), trailer[i]);

  for (std::size_t i = 0; i < 25; ++i) {
    const bool integer = i == 17 || i == 18 || i == 19 || i == 23;
    EXPECT_EQ(snap.header[i].integer(), integer) << "header item " << i + 1;
  }
  for (const e2e::Particle& p : snap.particles) {
    for (const e2e::Item& item : p.items) EXPECT_FALSE(item.integer()) << item.text;
  }
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(snap.trailer[i].integer(), i < 2 || i >= 5) << "trailer item " << i + 1;
  }
}

// Test names and failure messages show the example by its folder.
void PrintTo(const Example& m, std::ostream* os) { *os << m.folder; }

INSTANTIATE_TEST_SUITE_P(Bundled, ExampleRun, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& p) { return p.param.folder; });

}  // namespace
