// `ringmodel run`: success only for a snapshot this very run wrote and the inspector passes;
// each way a run can fail has its own exit status, and an older snapshot never passes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <signal.h>

#include <fstream>

#include "ringmodel/companion.hpp"
#include "support/folder_state.hpp"
#include "support/program_run.hpp"

namespace {

using companion::has;
using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;
namespace ts = test_support;

const std::string kOlder = "a snapshot of an earlier run";

using companion::result_line;

// A stand-in for ringinit: a shell script beside the test's folder.
std::string fake_ringinit(const RunFolder& dir, const std::string& body) {
  const std::filesystem::path script = dir.path().parent_path() / "fake-ringinit";
  std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
  ::chmod(script.c_str(), 0755);
  return script.string();
}

TEST(Run, ABalancedSnapshotOfThisRunPasses) {
  RunFolder dir;
  companion::copy_example(dir, "default");
  const Outcome o = companion::ringmodel(dir, {"run"});
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_TRUE(has(o.out, "result: consistent and balanced")) << o.out;
  EXPECT_EQ(result_line(o), "ringmodel run: ok: ring2x3.snap written by this run, consistent and balanced");
}

TEST(Run, AFolderGivenAsDirAndANameForABlankRecord) {
  RunFolder dir;
  std::filesystem::create_directory(dir.path() / "model");
  ParamFile().set(ts::kSnapFile, "").write(dir.path() / "model");
  const Outcome refused = companion::ringmodel(dir, {"run", "model"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(has(refused.err, "record 20 (snapFile) is blank and no ringinit argument names the snapshot")) << refused.err;
  const Outcome named = companion::ringmodel(dir, {"run", "model", "given.snap"});
  EXPECT_EQ(named.status, 0) << named.out << named.err;
  EXPECT_TRUE(dir.exists("model/given.snap"));
  EXPECT_EQ(result_line(named), "ringmodel run: ok: model/given.snap written by this run, consistent and balanced");
  // After "--" every word is ringinit's, also one that looks like an option.
  const Outcome separated = companion::ringmodel(dir, {"run", "model", "--", "-given.snap"});
  EXPECT_EQ(separated.status, 0) << separated.out << separated.err;
  EXPECT_TRUE(dir.exists("model/-given.snap"));
}

// Every way a run fails: its exit status, its last line, and the older snapshot left alone
// and never taken for the result.
TEST(Run, EachFailureHasItsOwnStatusAndAnOlderSnapshotNeverPasses) {
  struct Failure {
    const char* what;
    std::function<void(ParamFile&)> edit;
    int status;
    std::string result;
  };
  const Failure failures[] = {
      {"a record ringinit cannot read (*01)", [](ParamFile& f) { f.set(ts::kQE, "x"); }, 3,
       "ringmodel run: parameter-failure: ringinit could not read a record of KoVaLmp2.dat (*01); `ringmodel check` "
       "shows which; snap.dat is from an earlier run"},
      {"a circle not bound (*02)", [](ParamFile& f) { f.set(ts::kNC, 6).set(ts::kNQ, 4).set(ts::kNA, 48); }, 4,
       "ringmodel run: unbound-circle: a circle is not bound (*02, see the message above); `ringmodel radii` designs "
       "radii that bind every circle; snap.dat is from an earlier run"},
      {"a missing radii file (run-time error)", [](ParamFile& f) { f.set(ts::kIRad, 1); }, 5,
       "ringmodel run: run-time-error: ringinit ended with exit status 1 after "},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    RunFolder dir;
    ParamFile file;
    f.edit(file);
    file.write(dir.path());
    dir.write("snap.dat", kOlder);
    const Outcome o = companion::ringmodel(dir, {"run"});
    EXPECT_EQ(o.status, f.status) << o.out << o.err;
    EXPECT_TRUE(result_line(o).starts_with(f.result)) << result_line(o);
    EXPECT_EQ(dir.read("snap.dat"), kOlder);
  }
}

// The check comes first: an output of the run that names one of its inputs refuses the run
// before any file changes; warnings make the result "ok with warnings", or refuse with --strict.
TEST(Run, TheCheckComesFirst) {
  struct Case {
    const char* what;
    std::function<void(ParamFile&)> edit;
    const char* args;
    int status;
    std::string said, result;
  };
  const Case cases[] = {
      {"the snapshot named as the parameter file", [](ParamFile& f) { f.set(ts::kSnapFile, "KoVaLmp2.dat"); }, "run", 2,
       "ringmodel run: error: record 20 (snapFile), columns 60-71: the snapshot file \"KoVaLmp2.dat\" is the "
       "parameter file",
       "ringmodel run: refused: the check of KoVaLmp2.dat found errors (above); ringinit was not run and no file "
       "changed"},
      {"the snapshot named as the radii file on the command line",
       [](ParamFile& f) { f.set(ts::kIRad, 1).set(ts::kRadFile, "").set(ts::kSnapFile, ""); },
       "run . radii.dat radii.dat", 2,
       "the snapshot file \"radii.dat\" (from ringinit's command line) is the radii file",
       "ringmodel run: refused: the check of KoVaLmp2.dat found errors"},
      {"a warning", [](ParamFile& f) { f.set(ts::kTilt, "30.0"); }, "run", 1,
       "ringmodel run: warning: record 18 (tilt), columns 60-70: the tilt 30 rad is beyond pi",
       "ringmodel run: ok with warnings: snap.dat written by this run, consistent and balanced; see the warnings of "
       "the check above"},
      {"the phase option at column 71, where record 16 does not read it",
       [](ParamFile& f) { f.line(ts::kIPhsFile, companion::at60("           1")); }, "run", 1,
       "ringmodel run: warning: record 16 (iPhsFile), columns 65-71: \"      1\" after the field (columns 60-64) is "
       "not read; the value read is 0",
       "ringmodel run: ok with warnings: snap.dat written by this run"},
      {"an argument no blank name takes", [](ParamFile&) {}, "run . extra.dat", 1,
       "ringmodel run: warning: ringinit's command line: \"extra.dat\" (the 1st argument) is not used: no blank "
       "name takes it",
       "ringmodel run: ok with warnings: snap.dat written by this run, consistent and balanced; see the warnings of "
       "the check above"},
      {"an argument no blank name takes, with --strict", [](ParamFile&) {}, "run --strict . extra.dat", 2,
       "ringmodel run: warning: ringinit's command line: \"extra.dat\" (the 1st argument) is not used",
       "ringmodel run: refused: --strict and the check found warnings (above)"},
      {"a warning with --strict", [](ParamFile& f) { f.set(ts::kTilt, "30.0"); }, "run --strict", 2,
       "ringmodel run: warning: record 18 (tilt)",
       "ringmodel run: refused: --strict and the check found warnings (above); ringinit was not run and no file "
       "changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    ParamFile file;
    c.edit(file);
    file.write(dir.path());
    dir.write("radii.dat", "1 1.0\n2 3.0\n");
    const test_support::FolderState before = test_support::folder_state(dir.path());
    const Outcome o = companion::ringmodel(dir, test_support::words(c.args));
    EXPECT_EQ(o.status, c.status) << o.out << o.err;
    EXPECT_TRUE(has(o.out, c.said)) << o.out;
    EXPECT_TRUE(result_line(o).starts_with(c.result)) << result_line(o);
    if (c.status == 2) {
      EXPECT_EQ(test_support::folder_state(dir.path()), before);
    }
  }
}

// Names longer than a record holds are given as ringinit takes them, the radii file's first.
TEST(Run, LongNamesComeFromTheCommandLineRadiiFirst) {
  RunFolder dir;
  ParamFile().set(ts::kIRad, 1).set(ts::kRadFile, "").set(ts::kSnapFile, "").write(dir.path());
  dir.write("my-long-radii-name.txt", "1 1.0\n2 3.0\n");
  // The snapshot's name alone goes to the radii file, which is opened first.
  const Outcome one = companion::ringmodel(dir, test_support::words("run . my-long-snapshot-name.snap"));
  EXPECT_EQ(one.status, 2);
  EXPECT_TRUE(has(one.out, "ringmodel run: \"my-long-snapshot-name.snap\" (the 1st argument) names the radii file"))
      << one.out;
  EXPECT_TRUE(has(one.err, "record 20 (snapFile) is blank and no ringinit argument names the snapshot")) << one.err;
  const Outcome o = companion::ringmodel(dir, test_support::words("run . my-long-radii-name.txt my-long-snapshot-name.snap"));
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_TRUE(has(o.out, "ringmodel run: \"my-long-radii-name.txt\" (the 1st argument) names the radii file")) << o.out;
  EXPECT_TRUE(has(o.out, "ringmodel run: \"my-long-snapshot-name.snap\" (the 2nd argument) names the snapshot file"))
      << o.out;
  EXPECT_EQ(result_line(o),
            "ringmodel run: ok: my-long-snapshot-name.snap written by this run, consistent and balanced");
  EXPECT_EQ(dir.read("my-long-radii-name.txt"), "1 1.0\n2 3.0\n");
}

// A snapshot that this run changed and left damaged is this run's, not an earlier one's.
TEST(Run, ASnapshotThisRunCutShortIsSaidToBe) {
  struct Case {
    const char* what;
    const char* body;
    std::string said;
  };
  const Case cases[] = {
      {"cut by a failing ringinit", "printf 'cut' > snap.dat; exit 1", "; snap.dat was cut short by this run"},
      {"left alone by a failing ringinit", "exit 1", "; snap.dat is from an earlier run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    ParamFile().write(dir.path());
    dir.write("snap.dat", kOlder);
    const Outcome o = companion::ringmodel(dir, test_support::words("run --ringinit " + fake_ringinit(dir, c.body)));
    EXPECT_EQ(o.status, 5) << o.out << o.err;
    EXPECT_TRUE(result_line(o).ends_with(c.said)) << result_line(o);
  }
}

TEST(Run, ASnapshotTheProgramDidNotWriteIsNotTheResult) {
  RunFolder dir;
  companion::copy_example(dir, "default");
  ASSERT_EQ(companion::ringinit(dir).status, 0);  // a good snapshot of an earlier run
  const Outcome o = companion::ringmodel(dir, {"run", "--ringinit", fake_ringinit(dir, "exit 0")});
  EXPECT_EQ(o.status, 7) << o.out << o.err;
  EXPECT_TRUE(result_line(o).starts_with("ringmodel run: no-snapshot: ringinit ended normally after ")) << o.out;
  EXPECT_TRUE(has(result_line(o), "but did not write ring2x3.snap (the file there is from an earlier run)")) << o.out;
  EXPECT_FALSE(has(o.out, "ringinspect:")) << "the older snapshot was inspected";
}

TEST(Run, AnUnbalancedSnapshotFails) {
  RunFolder dir;
  companion::copy_example(dir, "default");
  ASSERT_EQ(companion::ringinit(dir).status, 0);
  // The same snapshot with the speed of one charge 0.13 % too high, written by the stand-in.
  std::string snap = dir.read("ring2x3.snap");
  const std::size_t at = snap.find("77.868890426110200");
  ASSERT_NE(at, std::string::npos);
  snap.replace(at, 6, "77.968");
  dir.write("doctored", snap);
  const Outcome o = companion::ringmodel(dir, {"run", "--ringinit", fake_ringinit(dir, "cp doctored ring2x3.snap")});
  EXPECT_EQ(o.status, 6) << o.out << o.err;
  EXPECT_TRUE(has(o.out, "result: NOT")) << o.out;
  EXPECT_EQ(result_line(o),
            "ringmodel run: unbalanced: ring2x3.snap is inconsistent or out of balance (see the table above)");
}

TEST(Run, WhatCannotStartIsAnError) {
  RunFolder dir;
  const Outcome no_folder = companion::ringmodel(dir, {"run", "nowhere"});
  EXPECT_EQ(no_folder.status, 2);
  EXPECT_EQ(no_folder.err, "ringmodel run: DIR nowhere: not a folder\n");
  // A folder without a parameter file: the check's answer, and ringinit is not run.
  const Outcome empty = companion::ringmodel(dir, {"run"});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(result_line(empty),
            "ringmodel run: refused: KoVaLmp2.dat cannot be read: file not found (F6416); "
            "ringinit was not run and no file changed");
  EXPECT_TRUE(test_support::names_in(dir.path()).empty());
  companion::copy_example(dir, "default");
  const test_support::FolderState before = test_support::folder_state(dir.path());
  // Neither program runs unless both can: ringinit would replace the folder's files for nothing.
  for (const char* options : {"--ringinit ./none", "--ringinspect ./none", "--ringinspect ."}) {
    SCOPED_TRACE(options);
    const Outcome no_program = companion::ringmodel(dir, test_support::words(std::string("run ") + options));
    EXPECT_EQ(no_program.status, 2);
    EXPECT_TRUE(has(no_program.err, "ringmodel run: cannot start ")) << no_program.err;
    EXPECT_EQ(no_program.out, "");
    EXPECT_EQ(test_support::folder_state(dir.path()), before);
  }
}

// The process a program started: from the kernel's list of its children, once it runs `exe`.
pid_t running_child(pid_t parent, const std::string& exe) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  pid_t child = 0;
  if (!(children >> child)) return 0;
  std::error_code ec;
  const std::string proc = "/proc/" + std::to_string(child);
  return std::filesystem::read_symlink(proc + "/exe", ec) == std::filesystem::canonical(exe) ? child : 0;
}

// SIGTERM to `ringmodel run` goes on to ringinit, which ends as it ends on it, and is waited
// for: no ringinit is left running, and ringmodel ends as the signal ends it. ringinit is held
// stopped from the moment it is seen to have begun writing until the signal is on its way, so
// that it cannot finish before it.
TEST(Run, AnInterruptionIsPassedOnToRingInitAndWaitedFor) {
  RunFolder dir;
  ParamFile().set(ts::kNC, 1000).set(ts::kNQ, 1000).set(ts::kNA, 2000000).write(dir.path());
  test_support::Spawned run(dir.path(), {.program = RINGMODEL_EXE, .args = {"run"}});
  pid_t ringinit = 0;
  ASSERT_TRUE(run.wait_for([&] { return (ringinit = running_child(run.pid(), RINGINIT_EXE)) != 0; }));
  const bool held = test_support::stop_when(ringinit, [&] { return dir.exists("KoVaCfi1.dat"); });
  if (held) run.signal(SIGTERM);
  const bool passed_on = held && run.wait_for([&] { return test_support::signal_pending(ringinit, SIGTERM); });
  if (!passed_on) ::kill(ringinit, SIGKILL);  // not left behind, stopped
  ::kill(ringinit, SIGCONT);
  ASSERT_TRUE(held);
  ASSERT_TRUE(passed_on) << "ringinit never got the signal";
  const Outcome out = run.wait();
  EXPECT_EQ(out.signal, SIGTERM);
  EXPECT_TRUE(has(out.err, "run interrupted: SIGTERM")) << out.err;
  EXPECT_TRUE(has(out.out, "ringmodel run: interrupted: ringinit was interrupted by signal 15")) << out.out;
  EXPECT_NE(::kill(ringinit, 0), 0) << "ringinit still runs";
}

}  // namespace
