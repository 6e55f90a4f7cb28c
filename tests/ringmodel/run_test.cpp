// `ringmodel run`: success only for a snapshot this very run wrote and the inspector passes;
// each way a run can fail has its own exit status, and an older snapshot never passes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "ringmodel/companion.hpp"
#include "support/folder_state.hpp"
#include "support/program_run.hpp"

namespace {

using companion::has;
using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;
namespace ts = test_support;

// A snapshot of an earlier run, of another model (its header value differs), as the file a
// failing run must leave alone and never take for its result.
const std::string& older_snapshot() {
  static const std::string snapshot = [] {
    RunFolder earlier;
    ParamFile().set(ts::kHdrValue, "0.02").write(earlier.path());
    if (companion::ringinit(earlier).status != 0) throw std::runtime_error("the earlier run failed");
    return earlier.read("snap.dat");
  }();
  return snapshot;
}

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
  EXPECT_TRUE(has(o.out, "ringmodel run: ringinspect: consistent and balanced; largest residual ")) << o.out;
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
    dir.write("snap.dat", older_snapshot());
    const Outcome o = companion::ringmodel(dir, {"run"});
    EXPECT_EQ(o.status, f.status) << o.out << o.err;
    EXPECT_TRUE(result_line(o).starts_with(f.result)) << result_line(o);
    EXPECT_EQ(dir.read("snap.dat"), older_snapshot());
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
      // ringinspect reads back what ringinit wrote: the snapshot must be a file.
      {"the snapshot named as standard output", [](ParamFile& f) { f.set(ts::kSnapFile, "/dev/stdout"); }, "run", 2,
       "ringmodel run: warning: record 20 (snapFile), columns 60-71: the snapshot file \"/dev/stdout\" is a device",
       "ringmodel run: refused: the snapshot /dev/stdout: it names a standard stream of the program that opens it"},
      {"the snapshot a FIFO", [](ParamFile& f) { f.set(ts::kSnapFile, "fifo.snap"); }, "run", 2,
       "the snapshot file \"fifo.snap\" is a device or a pipe",
       "ringmodel run: refused: the snapshot fifo.snap: it is a pipe or FIFO"},
      {"the radii file named as standard output",
       [](ParamFile& f) { f.set(ts::kIRad, 1).set(ts::kRadFile, "/dev/stdout"); }, "run", 2,
       "ringmodel run: error: record 14 (radFile), columns 60-71: the radii file \"/dev/stdout\": it names a "
       "standard stream",
       "ringmodel run: refused: the check of KoVaLmp2.dat found errors"},
      // A snapshot the user may not mean to write is refused unless asked for.
      {"a snapshot over a text file outside the folder", [](ParamFile& f) { f.set(ts::kSnapFile, "../notes.txt"); },
       "run", 2, "the snapshot file \"../notes.txt\" exists and is not a snapshot",
       "ringmodel run: refused: the snapshot would be written outside the folder or over a file that is not a "
       "snapshot (above); give --force to run all the same. ringinit was not run and no file changed"},
      {"the same with --force", [](ParamFile& f) { f.set(ts::kSnapFile, "../notes.txt"); }, "run --force", 1,
       "the snapshot file \"../notes.txt\" lies outside the folder of the run",
       "ringmodel run: ok with warnings: ../notes.txt written by this run, consistent and balanced"},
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
    dir.write("../notes.txt", "my notes\n");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo.snap").c_str(), 0644), 0);
    const test_support::FolderState before = test_support::folder_state(dir.path());
    const Outcome o = companion::ringmodel(dir, test_support::words(c.args));
    EXPECT_EQ(o.status, c.status) << o.out << o.err;
    EXPECT_TRUE(has(o.out, c.said)) << o.out;
    EXPECT_TRUE(result_line(o).starts_with(c.result)) << result_line(o);
    if (c.status == 2) {
      EXPECT_EQ(test_support::folder_state(dir.path()), before);
      EXPECT_EQ(dir.read("../notes.txt"), "my notes\n");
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
    dir.write("snap.dat", older_snapshot());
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
  EXPECT_TRUE(has(o.out, "ringmodel run: ringinspect: problem: ")) << o.out;
  EXPECT_EQ(result_line(o),
            "ringmodel run: unbalanced: ring2x3.snap is not consistent, not balanced (the problems "
            "above; `ringinspect ring2x3.snap` shows the whole table)");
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

// SIGTERM or SIGHUP to `ringmodel run` goes on to ringinit, which ends as it ends on it, and
// is waited for: no ringinit is left running, ringmodel says what became of it and of the
// snapshot, and ends as the signal ends it. ringinit is held stopped from the moment it is seen
// to have begun writing until the signal is on its way, so that it cannot finish before it.
TEST(Run, AnInterruptionIsPassedOnToRingInitAndWaitedFor) {
  struct Case {
    int signal;
    std::string report, said;
  };
  const Case cases[] = {
      {SIGTERM, "run interrupted: SIGTERM",
       "ringmodel run: interrupted: SIGTERM (termination request) was passed on "
       "to ringinit, which ended at its next record after "},
      {SIGHUP, "run interrupted: SIGHUP",
       "ringmodel run: interrupted: SIGHUP (hangup) was passed on to ringinit, "
       "which ended at its next record after "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    RunFolder dir;
    ParamFile().set(ts::kNC, 1000).set(ts::kNQ, 1000).set(ts::kNA, 2000000).write(dir.path());
    test_support::Spawned run(dir.path(), {.program = RINGMODEL_EXE, .args = {"run"}});
    pid_t ringinit = 0;
    ASSERT_TRUE(run.wait_for([&] { return (ringinit = running_child(run.pid(), RINGINIT_EXE)) != 0; }));
    // ringmodel's child, not the test's: once ringmodel has waited for it, its number may be
    // another process's, so each signal goes to the process that started then.
    const unsigned long long started = test_support::process_start(ringinit);
    const bool held = test_support::stop_when(ringinit, [&] { return dir.exists("KoVaCfi1.dat"); });
    if (held) run.signal(c.signal);
    const bool passed_on = held && run.wait_for([&] { return test_support::signal_pending(ringinit, c.signal); });
    if (!passed_on) test_support::signal_process(ringinit, started, SIGKILL);  // not left behind, stopped
    test_support::signal_process(ringinit, started, SIGCONT);
    ASSERT_TRUE(held);
    ASSERT_TRUE(passed_on) << "ringinit never got the signal";
    const Outcome out = run.wait();
    EXPECT_EQ(out.signal, c.signal);
    EXPECT_TRUE(has(out.err, c.report)) << out.err;
    EXPECT_TRUE(has(out.out, c.said)) << out.out;
    EXPECT_TRUE(has(result_line(out), ", with status " + std::to_string(128 + c.signal) +
                                          " and its report (above); no snapshot was written"))
        << out.out;
    EXPECT_NE(test_support::process_start(ringinit), started) << "ringinit still runs";
  }
}

// A stand-in for ringinspect that says it has started and waits for the test's word before it
// runs the real one: the run is held in its last step while the test looks.
std::string waiting_ringinspect(const RunFolder& tools) {
  const std::filesystem::path script = tools.path() / "waiting-ringinspect";
  std::ofstream(script) << "#!/bin/sh\ntouch '" << (tools.path() / "started").string() << "'\nwhile [ ! -e '"
                        << (tools.path() / "go").string() << "' ]; do sleep 0.01; done\nexec '" << RINGINSPECT_EXE
                        << "' \"$@\"\n";
  ::chmod(script.c_str(), 0755);
  return script.string();
}

// `run` holds its folder from its check to its inspection, and ringinit, which takes the hold
// over, is not refused by it: a second run, or a ringinit started by hand, while the first one
// inspects its snapshot, is refused and changes no file, and says why without claiming anything
// of the snapshot.
TEST(Run, TheFolderIsHeldForTheWholeRun) {
  RunFolder dir, tools;
  companion::copy_example(dir, "default");
  test_support::Spawned first(dir.path(),
                              {.program = RINGMODEL_EXE, .args = {"run", "--ringinspect", waiting_ringinspect(tools)}});
  ASSERT_TRUE(first.wait_for([&] { return tools.exists("started"); })) << first.output();
  const test_support::FolderState written = test_support::folder_state(dir.path());
  const Outcome second = companion::ringmodel(dir, {"run"});
  EXPECT_EQ(second.status, 2);
  EXPECT_EQ(result_line(second),
            "ringmodel run: refused: another run holds this folder (.); wait for it to end. "
            "ringinit was not run and no file changed");
  const Outcome by_hand = companion::ringinit(dir);
  EXPECT_EQ(by_hand.status, 1);
  EXPECT_EQ(by_hand.err, "ringinit: another run is going on in this folder; wait for it to end\n");
  EXPECT_EQ(test_support::folder_state(dir.path()), written);
  tools.write("go", "");
  const Outcome out = first.finish();
  EXPECT_EQ(out.status, 0) << out.out << out.err;
  EXPECT_EQ(result_line(out), "ringmodel run: ok: ring2x3.snap written by this run, consistent and balanced");
  // The hold leaves no file behind, and the next run is not refused.
  EXPECT_EQ(test_support::names_in(dir.path()),
            (std::vector<std::string>{"ErKoLmVa.dat", "KoVaCfi1.dat", "KoVaLmp2.dat", "ring2x3.snap"}));
  EXPECT_EQ(companion::ringmodel(dir, {"run"}).status, 0);
}

}  // namespace
