// A run stopped by SIGINT (Ctrl-C) or SIGTERM ends like a run-time error: its report names the
// signal, the exit status is 128 + the signal number, and every file holds whole records up to
// the interruption.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include "records.hpp"
#include "support/folder_state.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;
using test_support::Spawned;

struct Signal {
  int number;
  std::string report;
};

const Signal kSignals[] = {
    {SIGINT, "\r\nrun interrupted: SIGINT\r\n- interrupt (Ctrl-C); the files hold the records written before it\r\n"},
    {SIGTERM, "\r\nrun interrupted: SIGTERM\r\n- termination request; the files hold the records written before it\r\n"},
};

using run_test::kPrompt;

// The run waits at the prompt for the snapshot's name, with every earlier file written.
TEST(Interruption, WhileThePromptWaitsForAName) {
  const ParamFile params = ParamFile().set(test_support::kSnapFile, "");
  const test_support::FolderState normal = test_support::undisturbed_run(ParamFile());
  for (const Signal& signal : kSignals) {
    SCOPED_TRACE(signal.number);
    RunFolder dir;
    params.write(dir.path());
    Spawned run(dir.path());
    ASSERT_TRUE(run.wait_for([&] { return run.output() == kPrompt; })) << run.output();
    run.signal(signal.number);
    const Outcome out = run.wait();
    EXPECT_EQ(out.status, 128 + signal.number);
    EXPECT_EQ(out.err, signal.report);
    EXPECT_EQ(out.out, kPrompt + "\r\n");
    EXPECT_EQ(test_support::folder_state(dir.path()),
              (test_support::FolderState{{"KoVaLmp2.dat", params.text()},
                                         {"ErKoLmVa.dat", normal.at("ErKoLmVa.dat")},
                                         {"KoVaCfi1.dat", normal.at("KoVaCfi1.dat")}}));
  }
}

// Blank replies that come without end and without a wait, as from `yes ' ' | ringinit`: the
// read never waits, so the signal never breaks into one, and the run must still end at the next
// prompt. Standard output is a pipe that the test drains, as fast as the prompts come.
TEST(Interruption, WhileBlankRepliesComeWithoutEnd) {
  const ParamFile params = ParamFile().set(test_support::kSnapFile, "");
  RunFolder dir;
  params.write(dir.path());
  int prompts[2];
  ASSERT_EQ(::pipe2(prompts, O_CLOEXEC), 0);
  Spawned run(dir.path(), {.in_child = [&] { ::dup2(prompts[1], 1); }});
  ::close(prompts[1]);
  std::atomic<bool> prompted{false};
  std::thread drain([&] {
    std::string seen;
    char chunk[65536];
    for (ssize_t got; (got = ::read(prompts[0], chunk, sizeof chunk)) != 0;) {
      if (got < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (prompted) continue;
      seen.append(chunk, static_cast<std::size_t>(got));
      if (seen.find(kPrompt) != std::string::npos) prompted = true;
      if (seen.size() > kPrompt.size()) seen.erase(0, seen.size() - kPrompt.size());
    }
  });
  std::thread feed([&] {
    std::string blanks;
    for (int i = 0; i < 4096; ++i) blanks += " \n";
    try {
      for (;;) run.feed(blanks);
    } catch (const std::runtime_error&) {
      // The program has ended: its standard input takes no more.
    }
  });
  const bool waiting = run.wait_for([&] { return prompted.load(); });
  run.signal(SIGTERM);
  const Outcome out = run.wait();
  feed.join();
  drain.join();
  ::close(prompts[0]);
  ASSERT_TRUE(waiting) << "no prompt came";
  EXPECT_EQ(out.status, 128 + SIGTERM);
  EXPECT_EQ(out.err, kSignals[1].report);
}

// The phase output records of circles 1, 2, ... in order, each whole.
bool numbered_records(const std::string& text) {
  std::size_t at = 0;
  for (int circle = 1; at < text.size(); ++circle) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return false;
    const std::string number = std::to_string(circle);
    if (text.compare(at, 12, std::string(12 - number.size(), ' ') + number) != 0 || end - at != 37) return false;
    at = end + 2;
  }
  return true;
}

// A thousand circles of a thousand charges take about a second for their coefficients (and
// then end at an unbound circle, with small files): the signal comes while the run writes its
// phases, its radii or computes; whichever, the run ends at its next statement and no record
// is left cut.
TEST(Interruption, DuringALongRun) {
  const ParamFile params =
      ParamFile().set(test_support::kNC, 1000).set(test_support::kNQ, 1000).set(test_support::kNA, 3000);
  RunFolder dir;
  params.write(dir.path());
  Spawned run(dir.path());
  ASSERT_TRUE(run.stop_when([&] { return dir.exists("KoVaCfi1.dat"); })) << "the run ended before its phase file";
  run.signal(SIGTERM);
  run.resume();
  const Outcome out = run.wait();
  EXPECT_EQ(out.status, 128 + SIGTERM);
  EXPECT_EQ(out.err, kSignals[1].report);
  EXPECT_EQ(out.out, "");
  const test_support::FolderState files = test_support::folder_state(dir.path());
  EXPECT_EQ(files.at("KoVaLmp2.dat"), params.text());
  EXPECT_TRUE(numbered_records(files.at("KoVaCfi1.dat")));
  EXPECT_FALSE(files.count("snap.dat"));
  if (files.count("ErKoLmVa.dat")) {
    const std::string& report = files.at("ErKoLmVa.dat");
    EXPECT_TRUE(test_support::whole_records(report));
    EXPECT_EQ(report.rfind(" Devided on R0 radii of the circles\r\n", 0), 0u) << report.substr(0, 80);
  }
  EXPECT_EQ(files.size(), 2u + files.count("ErKoLmVa.dat"));
}

// The coefficient sums of a thousand circles take half a minute term by term: a signal that comes
// after the radii block is closed is seen between two rows, and the run ends there instead of
// going on to its unbound circle with exit status 0.
TEST(Interruption, WhileTheCoefficientSumsAreFormed) {
  const ParamFile params =
      ParamFile().set(test_support::kNC, 1000).set(test_support::kNQ, 1000).set(test_support::kNA, 3000);
  RunFolder dir;
  params.write(dir.path());
  Spawned run(dir.path(), {.program = RINGINIT_REFERENCE_EXE});
  const std::string lastRadius = "\r\n        1000 ";
  ASSERT_TRUE(run.stop_when(
      [&] { return dir.exists("ErKoLmVa.dat") && dir.read("ErKoLmVa.dat").find(lastRadius) != std::string::npos; }));
  run.signal(SIGINT);
  run.resume();
  // A row takes milliseconds, the whole sum half a minute: a run that looked only at its next
  // statement would still be going after ten seconds, and is killed then (exit status -1).
  if (!run.wait_for([&] { return run.ended(); }, 10.0)) run.signal(SIGKILL);
  const Outcome out = run.wait();
  EXPECT_EQ(out.status, 128 + SIGINT);
  EXPECT_EQ(out.err, kSignals[0].report);
  EXPECT_EQ(out.out, "");
  const std::string report = dir.read("ErKoLmVa.dat");
  EXPECT_TRUE(test_support::whole_records(report));
  EXPECT_EQ(report.rfind(" Devided on R0 radii of the circles\r\n", 0), 0u) << report.substr(0, 80);
}

}  // namespace
