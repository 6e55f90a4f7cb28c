// A run stopped by SIGINT (Ctrl-C), SIGTERM or SIGHUP ends like a run-time error: its report
// names the signal, the exit status is 128 + the signal number, and every file holds whole
// records up to the interruption, however many signals come.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "records.hpp"
#include "support/folder_state.hpp"
#include "support/model_folder.hpp"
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
    {SIGTERM,
     "\r\nrun interrupted: SIGTERM\r\n- termination request; the files hold the records written before it\r\n"},
    {SIGHUP,
     "\r\nrun interrupted: SIGHUP\r\n- hangup (the terminal or the session closed); the files hold the records "
     "written before it\r\n"},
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

// 200 circles of 50 charges, radii doubling outward (every circle bound, the outermost by 2.3):
// a snapshot of 10,001 records of 16 items, written record after record.
ParamFile many_circles(const RunFolder& dir) {
  std::string radii;
  double R = 1.0;
  for (int circle = 1; circle <= 200; ++circle, R *= 2.0)
    radii += std::to_string(circle) + " " + std::to_string(R) + "\n";
  dir.write("radii.dat", radii);
  return ParamFile()
      .set(test_support::kNC, 200)
      .set(test_support::kNQ, 50)
      .set(test_support::kNA, 20000)
      .set(test_support::kIRad, 1)
      .set(test_support::kRadFile, "radii.dat");
}

// The items of a snapshot that ends with whole records: the header's 25, then 16 a particle.
bool whole_snapshot_records(const std::string& text) {
  std::istringstream items(text);
  std::size_t count = 0;
  for (std::string item; items >> item;) ++count;
  return test_support::whole_records(text) && count >= 25 && (count - 25) % 16 == 0;
}

// Signals that come one after the other, as from a script that repeats its kill, while the run
// writes its snapshot: the run ends as the first one says, once, with its report, and the
// snapshot ends with a whole record.
TEST(Interruption, AStormOfSignalsEndsTheRunAsTheFirstDoes) {
  for (const Signal& signal : kSignals) {
    SCOPED_TRACE(signal.number);
    RunFolder dir;
    const ParamFile params = many_circles(dir);
    params.write(dir.path());
    Spawned run(dir.path());
    const std::filesystem::path snap = dir.path() / "snap.dat";
    ASSERT_TRUE(run.stop_when([&] {
      std::error_code ec;
      return std::filesystem::file_size(snap, ec) > 0 && !ec;
    })) << "the run ended before its snapshot";
    test_support::SignalStorm storm(run.pid(), signal.number);
    run.resume();
    ASSERT_TRUE(run.wait_for([&] { return storm.over(); }));
    storm.stop();
    const Outcome out = run.wait();
    EXPECT_EQ(out.signal, 0) << "ended by the signal itself";
    EXPECT_EQ(out.status, 128 + signal.number);
    EXPECT_EQ(out.err, signal.report);
    const std::string snapshot = dir.read("snap.dat");
    EXPECT_TRUE(whole_snapshot_records(snapshot))
        << snapshot.substr(snapshot.size() - std::min<std::size_t>(snapshot.size(), 200));
    EXPECT_GT(storm.sent(), 1);
  }
}

// The snapshot goes to a FIFO whose reader the test holds: once the pipe is full the run waits
// in its write. A signal then does not cut the record being written: a reader that goes on
// reading gets whole records, and the run ends at its next statement. A second signal gives the
// waiting write up: the run ends with its report and names the file it could not complete.
TEST(Interruption, AWriteThatWaitsIsFinishedAfterOneSignalAndGivenUpAtTheNext) {
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "a second signal" : "one signal, then the reader reads");
    RunFolder dir;
    const ParamFile params = test_support::circles(1, 400).set(test_support::kSnapFile, "snap.fifo");
    params.write(dir.path());
    const std::string fifo = (dir.path() / "snap.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
    Spawned run(dir.path());
    // Asleep with the pipe as good as full: blocked in its write.
    const auto held = [&] {
      int waiting = 0;
      return ::ioctl(reader, FIONREAD, &waiting) == 0 && waiting > capacity - 4096 &&
             test_support::process_state(run.pid()) == 'S';
    };
    ASSERT_TRUE(run.wait_for(held)) << "the pipe never filled";
    int at_signal = 0;
    ::ioctl(reader, FIONREAD, &at_signal);
    run.signal(SIGTERM);
    // The signal has been taken by the run's handler, and the run still waits.
    ASSERT_TRUE(run.wait_for([&] { return !test_support::signal_pending(run.pid(), SIGTERM); }));
    std::string read;
    if (second) {
      run.signal(SIGTERM);
    } else {
      ::fcntl(reader, F_SETFL, 0);
      char chunk[65536];
      for (ssize_t got; (got = ::read(reader, chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        read.append(chunk, static_cast<std::size_t>(got));
      }
    }
    const Outcome out = run.wait();
    ::close(reader);
    EXPECT_EQ(out.signal, 0) << "ended by the signal itself";
    EXPECT_EQ(out.status, 128 + SIGTERM);
    if (second) {
      EXPECT_EQ(out.err, kSignals[1].report +
                             "file snap.fifo not completed: a write that waited was given up at a further "
                             "interruption\r\n");
    } else {
      EXPECT_EQ(out.err, kSignals[1].report);
      EXPECT_GE(read.size(), static_cast<std::size_t>(at_signal));
      EXPECT_TRUE(whole_snapshot_records(read)) << read.substr(read.size() - std::min<std::size_t>(read.size(), 200));
    }
  }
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
