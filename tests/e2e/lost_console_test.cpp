// A console that takes nothing (a pipe whose reader is gone, a closed or full standard output):
// the messages are lost, never a file. Only a snapshot that was itself to go to the console
// is a failed write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/folder_state.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;

struct LostConsole {
  const char* what;
  std::function<void()> in_child;
};

const LostConsole kLostConsoles[] = {
    {"a pipe whose reader is gone",
     [] {
       int p[2];
       if (::pipe(p) != 0) _exit(123);
       ::close(p[0]);
       ::dup2(p[1], 1);
       ::close(p[1]);
     }},
    {"standard output closed", [] { ::close(1); }},
    {"standard output a full device",
     [] {
       const int full = ::open("/dev/full", O_WRONLY);
       ::dup2(full, 1);
       ::close(full);
     }},
};

// A run in a folder with an older report, which every ending replaces.
Outcome run_with(const RunFolder& dir, const ParamFile& params, const std::function<void()>& in_child) {
  params.write(dir.path());
  dir.write("ErKoLmVa.dat", "a report of an older run\n");
  return dir.run({.in_child = in_child});
}

TEST(LostConsole, TheRunGoesOnAndWritesEveryFile) {
  struct Ending {
    const char* what;
    ParamFile params;
  };
  const Ending endings[] = {
      {"normal end", ParamFile()},
      {"*01: a parameter record that cannot be read", ParamFile().set(test_support::kME, "x")},
      {"*02: an unbound circle", ParamFile().set(test_support::kNC, 3).set(test_support::kNQ, 100)},
  };
  for (const Ending& ending : endings) {
    const test_support::FolderState normal = test_support::undisturbed_run(ending.params);
    for (const LostConsole& console : kLostConsoles) {
      SCOPED_TRACE(std::string(ending.what) + ", " + console.what);
      RunFolder dir;
      const Outcome out = run_with(dir, ending.params, console.in_child);
      EXPECT_EQ(out.status, 0);
      EXPECT_EQ(out.err, "");
      EXPECT_EQ(test_support::folder_state(dir.path()), normal);
    }
  }
}

TEST(LostConsole, ASnapshotForTheConsoleIsAFailedWrite) {
  const test_support::FolderState normal = test_support::undisturbed_run(ParamFile());
  for (const char* name : {"CON", "USER", "con.dat"}) {
    for (const LostConsole& console : kLostConsoles) {
      SCOPED_TRACE(std::string(name) + ", " + console.what);
      RunFolder dir;
      const Outcome out = run_with(dir, ParamFile().set(test_support::kSnapFile, name), console.in_child);
      EXPECT_EQ(out.status, 1);
      EXPECT_EQ(out.err, std::string("\r\nrun-time error F6422: WRITE(") + name + ")\r\n- no space left on the device\r\n");
      // The files before the snapshot are whole; nothing is made of the device's name.
      EXPECT_EQ(test_support::folder_state(dir.path()),
                (test_support::FolderState{{"KoVaLmp2.dat", ParamFile().set(test_support::kSnapFile, name).text()},
                                           {"ErKoLmVa.dat", normal.at("ErKoLmVa.dat")},
                                           {"KoVaCfi1.dat", normal.at("KoVaCfi1.dat")}}));
    }
  }
}

}  // namespace
