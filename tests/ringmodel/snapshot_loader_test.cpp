// The Python loader of docs/snapshot.md, run as a user would run it on the snapshots of the
// bundled examples: it must read every particle and agree with the header.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "ringmodel/companion.hpp"

namespace {

using test_support::RunFolder;

const char* const kPython = "/usr/bin/python3";

// The first Python block of the document.
std::string loader_source() {
  // A document that cannot be opened leaves the text empty, so no fence is found and the result is
  // an empty string, which the test reports before it runs anything.
  std::ifstream doc(std::filesystem::path(RINGINIT_SOURCE_DIR) / "docs" / "snapshot.md");
  const std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
  const std::string open = "```python\n";
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return {};
  // The search starts past the opening fence, since its own three backticks would otherwise match
  // at once.
  const std::size_t end = text.find("```", start + open.size());
  return text.substr(start + open.size(), end - start - open.size());
}

TEST(SnapshotLoader, ReadsTheSnapshotsOfTheBundledExamples) {
  if (std::system((std::string(kPython) + " -c 'import numpy' >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << kPython << " with numpy is not installed: the loader of docs/snapshot.md is not tried";
  }
  const std::string source = loader_source();
  ASSERT_FALSE(source.empty()) << "no Python block in docs/snapshot.md";
  struct Example {
    const char* folder;
    const char* snapshot;
    int particles;
  };
  // Each count is circles times charges plus one: ring2x3 gives 2 * 3 + 1 = 7, ring3x4 gives 13.
  for (const Example& e : {Example{"default", "ring2x3.snap", 7}, Example{"radii", "ring3x4.snap", 13},
                           Example{"phases", "ring3x2.snap", 7}}) {
    SCOPED_TRACE(e.folder);
    RunFolder dir;
    companion::copy_example(dir, e.folder);
    ASSERT_EQ(companion::ringinit(dir).status, 0);
    dir.write("snapshot.py", source);
    const test_support::Outcome out = dir.run(std::string("snapshot.py ") + e.snapshot, "", kPython);
    ASSERT_EQ(out.status, 0) << out.err;
    // The whole output must match, so an extra line of output fails too. Groups 1 to 5 are the
    // particle count, mass, charge, computed angular momentum and the header's.
    const std::regex line(std::string(e.snapshot) + R"(: (\d+) particles, total mass ([0-9.]+), net charge (\S+), )"
                          R"(angular momentum (\S+) \(header (\S+)\), lU = \S+ m\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out.out, m, line)) << out.out;
    EXPECT_EQ(std::stoi(m[1]), e.particles);
    // Mass and charge are compared as text, so the loader's number format counts as well as the
    // value.
    EXPECT_EQ(m[2], "1.000000000000");
    EXPECT_EQ(m[3], "0");
    // The tolerance is relative to the header's value, which therefore has to be positive.
    EXPECT_NEAR(std::stod(m[4]), std::stod(m[5]), 1e-12 * std::stod(m[5]));
  }
}

}  // namespace
