// Memory running out: every table of a run is made, and the room for everything the run takes
// later is made sure of, before the run writes anything, so a model that does not fit in the
// memory at hand is refused with one line on standard error, exit status 1 and every file as it
// was, whichever table and whichever thread meets the limit; and with more memory it runs as it
// always does. The limit is the address-space limit of the program's process (ulimit -v).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/state.hpp"
#include "model/tables.hpp"
#include "run/counts.hpp"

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
  return dir.run({.limits = {.address_space = static_cast<rlim_t>(kilobytes) * 1024}});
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

// Models quick to run whose tables take from a few to thirty megabytes, each as its folder is
// made before the run, with files from an earlier run.
struct LimitedModel {
  std::string name;
  std::int32_t nC, nQ;
  ParamFile params;
  std::string radii;  // "radii.dat", when the radii are read

  void fresh(const RunFolder& dir) const {
    params.write(dir.path());
    if (!radii.empty()) dir.write("radii.dat", radii);
    earlier_files(dir);
  }
};

std::vector<LimitedModel> limited_models() {
  const auto model = [](std::int32_t nC, std::int32_t nQ, bool radiiRead) {
    return ParamFile()
        .set(test_support::kNC, nC)
        .set(test_support::kNQ, nQ)
        .set(test_support::kNA, 2 * nC * nQ)
        .set(test_support::kIRad, radiiRead ? 1 : 0);
  };
  return {
      // Radii that grow threefold: the run goes on to the snapshot (particle tables of nearly
      // 2 MB). There used to be a band of limits below the smallest at which it runs where the
      // report and the phase file were written and the particle tables then did not fit.
      {"100 x 100 to the snapshot", 100, 100, model(100, 100, true),
       numbered(100, [](int i) { return 1e-45 * std::pow(3.0, i - 1); })},
      // Circle 1 outermost, just outside the 999 others: the phase file is written, then circle
      // 1 is pushed off (a coefficient table of 8 MB, particle tables of 17 MB). Between 28,160
      // and 28,290 KB this run used to write the phase file and the report and then be refused
      // for memory.
      {"1000 x 100 to an unbound circle", 1000, 100, model(1000, 100, true),
       numbered(1000, [](int i) { return i == 1 ? 1.0 : 0.999 - (i - 2) * 1e-4; })},
      // Computed radii: the radii block is written, then an unbound circle ends the run.
      {"1000 x 1 to an unbound circle", 1000, 1, model(1000, 1, false), ""},
  };
}

// Every limit either lets the run go as without one, or refuses it with every file as it was;
// and the smallest limit at which it runs is the one the memory check gives (the check that
// ringinit makes before it opens any file, and that tells beforehand whether it will refuse).
// Near that limit the run is tried in steps of 16 KB, finer than any buffer the run makes.
TEST(Memory, EveryLimitEitherRunsTheModelWholeOrRefusesItUntouched) {
  SKIP_WHERE_ADDRESS_LIMITS_FAIL();
  for (const LimitedModel& m : limited_models()) {
    SCOPED_TRACE(m.name);
    RunFolder unlimited;
    m.fresh(unlimited);
    const FolderState before = folder_state(unlimited.path());
    const Outcome whole = unlimited.run();
    const FolderState after = folder_state(unlimited.path());
    ASSERT_NE(after, before);

    // What a run under `kilobytes` of address space did: "whole", "refused", or what else.
    const auto outcome = [&](long kilobytes) -> std::string {
      RunFolder dir;
      m.fresh(dir);
      const Outcome out = run_limited(dir, kilobytes);
      const FolderState state = folder_state(dir.path());
      if (out.status == whole.status && out.out == whole.out && out.err == whole.err && state == after) return "whole";
      if (out.status == 1 && out.err == kNoMemory && out.out.empty() && state == before) return "refused";
      return "status " + std::to_string(out.status) + ", " + out.err + (state == before ? "" : ", files changed");
    };

    // The memory check's smallest limit: the whole run on one thread.
    model::Parameters par;
    par.nC = m.nC;
    par.nQ = m.nQ;
    const auto estimate = static_cast<long>(std::ceil(run::run_bytes(par, 1) / 1024.0));
    EXPECT_EQ(outcome(estimate), "whole") << estimate << " KB";
    EXPECT_EQ(outcome(estimate - 1), "refused") << estimate - 1 << " KB";

    // The smallest limit at which the run is not refused untouched, to within 8 KB, then every
    // 16 KB around it. Below the bytes of the tables alone, no run can be anything but refused.
    long refused = std::max(static_cast<long>(model::table_bytes(par, 1) / 1024.0), 2048L);
    long runs = estimate + 2048;
    ASSERT_EQ(outcome(refused), "refused") << refused << " KB";
    while (runs - refused > 8) {
      const long mid = (refused + runs) / 2;
      (outcome(mid) == "refused" ? refused : runs) = mid;
    }
    for (long limit = runs - 192; limit <= runs + 192; limit += 16) {
      const std::string got = outcome(limit);
      EXPECT_TRUE(got == "whole" || got == "refused") << limit << " KB: " << got;
      if (limit >= runs) {
        EXPECT_EQ(got, "whole") << limit << " KB";
      }
    }
  }
}

}  // namespace
