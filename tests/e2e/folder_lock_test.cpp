// One run at a time in a folder: a second run started while the first still goes refuses at
// once and writes nothing; runs one after the other are unaffected, and the lock leaves no file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "records.hpp"
#include "support/folder_state.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;
using test_support::Spawned;

using run_test::kPrompt;

TEST(FolderLock, ASecondRunInTheFolderIsRefused) {
  // The first run waits at the prompt for the snapshot's name, its other files written.
  RunFolder dir;
  const ParamFile params = ParamFile().set(test_support::kSnapFile, "");
  params.write(dir.path());
  Spawned first(dir.path());
  ASSERT_TRUE(first.wait_for([&] { return first.output() == kPrompt; })) << first.output();
  const test_support::FolderState waiting = test_support::folder_state(dir.path());

  const Outcome second = dir.run({.args = {"snap.dat"}});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "ringinit: another run is going on in this folder; wait for it to end\n");
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(test_support::folder_state(dir.path()), waiting);

  first.feed("snap.dat\n");
  const Outcome out = first.finish();
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.err, "");
  test_support::FolderState expected = test_support::undisturbed_run(ParamFile());
  expected["KoVaLmp2.dat"] = params.text();
  EXPECT_EQ(test_support::folder_state(dir.path()), expected);
}

// A program that holds the folder's lock and starts the run with the locked descriptor open
// (as `ringmodel run` does) hands the lock over: that run goes on; a run that did not inherit it
// is refused while the lock is held.
TEST(FolderLock, ARunStartedUnderTheLockTakesItOver) {
  for (const bool inherited : {true, false}) {
    SCOPED_TRACE(inherited ? "the locked descriptor inherited" : "not inherited");
    RunFolder dir;
    ParamFile().write(dir.path());
    const int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const Outcome out = dir.run({.in_child = [&] {
      if (inherited) ::fcntl(held, F_SETFD, 0);
    }});
    if (inherited) {
      EXPECT_EQ(out.status, 0) << out.err;
      EXPECT_EQ(out.err, "");
      EXPECT_EQ(test_support::folder_state(dir.path()), test_support::undisturbed_run(ParamFile()));
    } else {
      EXPECT_EQ(out.status, 1);
      EXPECT_EQ(out.err, "ringinit: another run is going on in this folder; wait for it to end\n");
    }
    // The lock is still this process's: the run took it over, and did not take it away.
    const int other = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    ::close(held);
  }
}

TEST(FolderLock, RunsOneAfterTheOtherAreUnaffected) {
  RunFolder dir;
  ParamFile().write(dir.path());
  ASSERT_EQ(dir.run().status, 0);
  const test_support::FolderState once = test_support::folder_state(dir.path());
  EXPECT_EQ(once.size(), 4u);  // parameters, phases, report, snapshot: nothing of the lock
  const Outcome again = dir.run();
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(test_support::folder_state(dir.path()), once);
}

}  // namespace
