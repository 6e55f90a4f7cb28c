// The Python loader of docs/snapshot.md, run as a user would run it on the snapshots of the
// bundled examples: it must read every particle and agree with the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/files.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::RunFolder;

// The first Python block of the document.
std::string loader_source() {
  const std::string text = test_support::read_file(std::filesystem::path(RINGINIT_SOURCE_DIR) / "docs" / "snapshot.md");
  const std::string open = "```python\n";
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find("```", start + open.size());
  return text.substr(start + open.size(), end - start - open.size());
}

TEST(SnapshotLoader, ReadsTheSnapshotsOfTheBundledExamples) {
  const std::string source = loader_source();
  ASSERT_FALSE(source.empty()) << "no Python block in docs/snapshot.md";
  struct Example {
    const char* folder;
    const char* snapshot;
    int particles;
  };
  for (const Example& e : {Example{"default", "ring2x3.snap", 7}, Example{"radii", "ring3x4.snap", 13},
                           Example{"phases", "ring3x2.snap", 7}}) {
    SCOPED_TRACE(e.folder);
    RunFolder dir;
    dir.copy_files_of(std::filesystem::path(RINGINIT_SOURCE_DIR) / "examples" / e.folder);
    ASSERT_EQ(dir.run({.program = RINGINIT_EXE}).status, 0);
    dir.write("snapshot.py", source);
    const test_support::Outcome out = dir.run({.program = SYSTEM_PYTHON, .args = {"snapshot.py", e.snapshot}});
    ASSERT_EQ(out.status, 0) << out.err;
    // "<snapshot>: 7 particles, total mass 1.000000000000, net charge 0, angular momentum
    // 4.077222603582e-01 (header 4.077222603582e-01), lU = 4.860592e-12 m"
    int particles = 0;
    char mass[32] = {}, charge[32] = {};
    double spin = 0, header_spin = 0;
    const std::string format = std::string(e.snapshot) +
                               ": %d particles, total mass %31[0-9.], net charge %31[^,], angular momentum %lf "
                               "(header %lf), lU = ";
    ASSERT_EQ(std::sscanf(out.out.c_str(), format.c_str(), &particles, mass, charge, &spin, &header_spin), 5)
        << out.out;
    EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 1) << out.out;
    EXPECT_EQ(particles, e.particles);
    EXPECT_STREQ(mass, "1.000000000000");
    EXPECT_STREQ(charge, "0");
    EXPECT_NEAR(spin, header_spin, 1e-12 * header_spin);
  }
}

}  // namespace
