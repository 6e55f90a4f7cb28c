// The files of a run do not depend on how the coefficient sums are formed: the reference loop
// and the fast evaluation on 1, 2 and 8 threads leave the same bytes, and the same report of a
// fault that ends the run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "model/coefficients.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "run/folder_files.hpp"
#include "run/run.hpp"
#include "support/folder_state.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::ParamFile;
using test_support::RunFolder;

using test_support::FolderState;

// One whole run in `dir`, in this process, with its console on /dev/null.
void run_in(const fs::path& dir, const model::Evaluation& evaluation) {
  // The working directory belongs to the whole process, so it is saved here and put back at the
  // end; the run itself is given no folder and finds its files by relative name.
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  // One descriptor serves as input, output and error, hence read and write access; a read from it
  // meets end of file at once.
  const int null = ::open("/dev/null", O_RDWR);
  recio::IoOptions options;
  // The inner scope ends the life of io before the descriptor it was given is closed and before
  // the folder changes back.
  options.input_fd = options.output_fd = options.error_fd = null;
  {
    recio::Io io(options);
    try {
      run::run(io, evaluation);
      io.end_run();
    } catch (const recio::RunError& e) {
      // A run that ends in a fault is finished here and not passed on, so the caller can compare
      // what it left behind too.
      io.fail(e);
    }
  }
  ::close(null);
  fs::current_path(here);
}

// The name only labels failures; inputs maps file names to the contents put in the folder before
// the run.
struct Model {
  const char* name;
  ParamFile params;
  FolderState inputs;
};

// Start phases spread irregularly within [0, step): with step 0.2, circle 1 gets 0.618 mod 0.2 =
// 0.018 and circle 2 gets 1.236 mod 0.2 = 0.036. Seventeen significant digits let each double be
// read back exactly.
std::string phase_file(int n, double step) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%d %.17g\n", i, std::fmod(i * 0.6180339887498949, step));
    text += line;
  }
  return text;
}

// Radii in geometric progression: first 10 and factor 3.6 give 10, 36, 129.6 and so on.
std::string radii_file(int n, double first, double factor) {
  std::string text;
  double r = first;
  for (int i = 1; i <= n; ++i, r *= factor) {
    char line[64];
    std::snprintf(line, sizeof line, "%d %.17g\n", i, r);
    text += line;
  }
  return text;
}

std::vector<Model> models() {
  using namespace test_support;
  std::vector<Model> list;
  list.push_back({"two circles of three", ParamFile(), {}});
  list.push_back({"one circle of 472", ParamFile().set(kNC, 1).set(kNQ, 472).set(kNA, 1000), {}});
  list.push_back({"unbound at an outer circle", ParamFile().set(kNC, 30).set(kNQ, 30).set(kNA, 2000), {}});
  list.push_back({"common start phase", ParamFile().set(kNC, 3).set(kNQ, 10).set(kIPhs, 1).set(kNA, 60), {}});
  list.push_back({"sixteen circles from files",
                  ParamFile().set(kNC, 16).set(kNQ, 30).set(kNA, 1000).set(kIRad, 1).set(kIPhsFile, 1),
                  {{"radii.dat", radii_file(16, 10.0, 3.6)}, {"KoVaCfi0.dat", phase_file(16, 0.2)}}});
  return list;
}

// The files that one whole run of the model leaves in a fresh folder.
FolderState files_after_run(const Model& m, const model::Evaluation& evaluation) {
  // A new folder for each run keeps one evaluation's output from standing in for another's.
  RunFolder dir;
  m.params.write(dir.path());
  for (const auto& [name, text] : m.inputs) dir.write(name, text);
  run_in(dir.path(), evaluation);
  return test_support::folder_state(dir.path());
}

TEST(EvaluationFiles, SameBytesForEveryThreadCount) {
  for (const Model& m : models()) {
    model::Evaluation reference;
    reference.reference = true;
    // The reference runs once per model, and all three thread counts are held against that one
    // result.
    const FolderState want = files_after_run(m, reference);
    for (int threads : {1, 2, 8}) {
      model::Evaluation fast;
      fast.threads = threads;
      EXPECT_EQ(files_after_run(m, fast), want) << m.name << ", " << threads << " threads";
    }
  }
}

// Faults inside the coefficient sums end both programs with the same report and files.
TEST(EvaluationFiles, FaultsEndTheRunAlike) {
  using namespace test_support;
  // Five circles each: circle 2 has radius 0, circles 2 and 3 share radius 2.0 and phase 0.5, or
  // circle 3 has radius -3.
  struct Case {
    const char* name;
    std::string radii;
    std::string phases;
  } cases[] = {
      {"a zero radius", "1 1.0\n2 0.0\n3 3.0\n4 4.0\n5 5.0\n", "1 0\n2 0\n3 0\n4 0\n5 0\n"},
      {"two circles at one place", "1 1.0\n2 2.0\n3 2.0\n4 4.0\n5 5.0\n", "1 0\n2 0.5\n3 0.5\n4 0\n5 0\n"},
      {"a negative radius", "1 1.0\n2 2.0\n3 -3.0\n4 4.0\n5 5.0\n", "1 0\n2 0.1\n3 0.2\n4 0.3\n5 0.4\n"},
  };
  for (const Case& c : cases) {
    Outcome outcomes[2];
    FolderState files[2];
    const std::string programs[2] = {RINGINIT_EXE, RINGINIT_REFERENCE_EXE};
    for (int k = 0; k < 2; ++k) {
      RunFolder dir;
      ParamFile().set(kNC, 5).set(kNQ, 4).set(kNA, 100).set(kIRad, 1).set(kIPhsFile, 1).write(dir.path());
      dir.write("radii.dat", c.radii);
      dir.write("KoVaCfi0.dat", c.phases);
      outcomes[k] = dir.run({.program = programs[k]});
      files[k] = test_support::folder_state(dir.path());
    }
    // These two checks make sure the fault really occurred; without them, two runs that both
    // succeeded would also compare equal below.
    EXPECT_EQ(outcomes[0].status, 1) << c.name;
    EXPECT_NE(outcomes[0].err.find(": MATH"), std::string::npos) << c.name;
    EXPECT_EQ(outcomes[0].status, outcomes[1].status) << c.name;
    EXPECT_EQ(outcomes[0].err, outcomes[1].err) << c.name;
    EXPECT_EQ(outcomes[0].out, outcomes[1].out) << c.name;
    EXPECT_EQ(files[0], files[1]) << c.name;
  }
}

}  // namespace
