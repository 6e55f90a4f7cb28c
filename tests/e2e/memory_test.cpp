// Memory running out: every table of a run is made before the run writes anything, so a model
// whose tables do not fit in the memory at hand is refused with one line on standard error,
// exit status 1 and every file as it was, whichever table and whichever thread meets the limit;
// and with more memory it runs as it always does. The limit is the address-space limit of the
// program's process (ulimit -v).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/address_limits.hpp"
#include "support/folder_state.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"


namespace {

using test_support::FolderState;
using test_support::folder_state;
using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;

const std::string kNoMemory = "ringinit: not enough memory for the tables of this model\n";

// The program run in the folder with at most `kilobytes` of address space.
Outcome run_limited(const RunFolder& dir, long kilobytes) {
  return dir.run("-c 'ulimit -v " + std::to_string(kilobytes) + " && exec \"" + RINGINIT_EXE + "\"'", "", "/bin/sh");
}

// Files from an earlier run, which a refused run must leave as they are.
void earlier_files(const RunFolder& dir) {
  dir.write("ErKoLmVa.dat", "an earlier report\r\n");
  dir.write("KoVaCfi1.dat", "an earlier phase file\r\n");
  dir.write("snap.dat", "an earlier snapshot\r\n");
}

std::string numbered(int n, double (*value)(int)) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%d %.17g\n", i, value(i));
    text += line;
  }
  return text;
}

// 100 circles of 100000 charges, each circle with its own start phase: the phase table and the
// cosine table of every thread hold ten million values each, the particle tables 1.7 GB. Such a
// model once ran out of memory in a thread forming coefficient rows and ended in an abort.
TEST(Memory, AModelBeyondTheLimitIsRefusedWithEveryFileAsItWas) {
  SKIP_WHERE_ADDRESS_LIMITS_FAIL();
  RunFolder dir;
  ParamFile()
      .set(test_support::kNC, 100)
      .set(test_support::kNQ, 100000)
      .set(test_support::kNA, 20000000)
      .set(test_support::kIPhsFile, 1)
      .write(dir.path());
  dir.write("KoVaCfi0.dat", numbered(100, [](int i) { return std::fmod(i * 0.6180339887498949, 6.283185307179586e-5); }));
  earlier_files(dir);
  const FolderState before = folder_state(dir.path());
  const Outcome out = run_limited(dir, 300000);
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, kNoMemory);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(folder_state(dir.path()), before);
}

// A model that is quick to run: 100 circles of 100 charges on radii that grow threefold, with
// particle tables of nearly 2 MB. Below the smallest limit at which it runs, there used to be a
// band of limits where the report and the phase file were written and the particle tables then
// did not fit. Now every limit either lets the run go as without one, or refuses it untouched.
TEST(Memory, EveryLimitEitherRunsTheModelWholeOrRefusesItUntouched) {
  SKIP_WHERE_ADDRESS_LIMITS_FAIL();
  const ParamFile params = ParamFile()
                               .set(test_support::kNC, 100)
                               .set(test_support::kNQ, 100)
                               .set(test_support::kNA, 20000)
                               .set(test_support::kIRad, 1);
  const std::string radii = numbered(100, [](int i) { return 1e-45 * std::pow(3.0, i - 1); });
  auto fresh = [&](RunFolder& dir) {
    params.write(dir.path());
    dir.write("radii.dat", radii);
    earlier_files(dir);
  };

  RunFolder unlimited;
  fresh(unlimited);
  const FolderState before = folder_state(unlimited.path());
  ASSERT_EQ(unlimited.run().status, 0);
  const FolderState whole = folder_state(unlimited.path());
  ASSERT_NE(whole.at("snap.dat"), before.at("snap.dat"));

  // The smallest limit, in steps of 64 KB, at which the run ends normally.
  long fails = 1024, runs = 256 * 1024;
  while (runs - fails > 64) {
    const long mid = (fails + runs) / 2;
    RunFolder dir;
    fresh(dir);
    (run_limited(dir, mid).status == 0 ? runs : fails) = mid;
  }
  {
    RunFolder dir;
    fresh(dir);
    const Outcome out = run_limited(dir, runs);
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(folder_state(dir.path()), whole);
  }
  int refused = 0;
  for (const long below : {64L, 256L, 768L, 1536L}) {
    SCOPED_TRACE(testing::Message() << "limit " << runs - below << " KB");
    RunFolder dir;
    fresh(dir);
    const Outcome out = run_limited(dir, runs - below);
    if (out.status == 0) {
      EXPECT_EQ(folder_state(dir.path()), whole);
      continue;
    }
    ++refused;
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, kNoMemory);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(folder_state(dir.path()), before);
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
