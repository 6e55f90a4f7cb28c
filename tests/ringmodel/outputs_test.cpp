// What ringmodel writes is whole or not there: a full disk, the file-size limit and a standard
// output nobody reads any more end a command with a message and status 2 (or, for `run`, the
// status of the run), leave an older file as it was and no new or temporary file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ringmodel/companion.hpp"
#include "support/folder_state.hpp"
#include "support/program_run.hpp"
#include "support/small_file_system.hpp"

namespace {

using companion::has;
using test_support::FolderState;
using test_support::Outcome;
using test_support::RunFolder;

const std::string kOld = "1  1.0\n2  3.0\n";  // an older radii file

TEST(Outputs, AFullDiskLeavesTheOldFileOrNoneAndARetryIsNotRefused) {
  RunFolder dir;
  const test_support::SmallFileSystem disk(dir.path(), "16k");
  if (!disk.mounted()) GTEST_SKIP() << "no file system of our own can be mounted here: " << disk.why();
  dir.write("r.rad", kOld);
  disk.fill("filler");
  const FolderState full = test_support::folder_state(dir.path());

  const Outcome radii = companion::ringmodel(dir, {"radii", "--circles", "200", "--charges", "20", "-o", "r.rad", "--force"});
  EXPECT_EQ(radii.status, 2);
  EXPECT_EQ(radii.err,
            "ringmodel radii: cannot write r.rad: No space left on device; nothing was written in its place\n");
  const Outcome made = companion::ringmodel(dir, {"new", "-o", "new.dat"});
  EXPECT_EQ(made.status, 2);
  EXPECT_EQ(made.err, "ringmodel new: cannot write new.dat: No space left on device; nothing written\n");
  EXPECT_EQ(test_support::folder_state(dir.path()), full);

  std::filesystem::remove(dir.path() / "filler");
  const Outcome again = companion::ringmodel(dir, {"new", "-o", "new.dat"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(has(dir.read("new.dat"), "Number of circles nC"));
}

// The file-size limit with its signal as a shell leaves it.
TEST(Outputs, TheFileSizeLimitIsAMessageAndTheOldFileStays) {
  RunFolder dir;
  dir.write("r.rad", kOld);
  const Outcome out = dir.run({.program = RINGMODEL_EXE,
                               .args = {"radii", "--circles", "40", "--charges", "20", "-o", "r.rad", "--force"},
                               .limits = {.file_size = 200}});
  EXPECT_EQ(out.signal, 0);
  EXPECT_EQ(out.status, 2);
  EXPECT_EQ(out.err, "ringmodel radii: cannot write r.rad: File too large; nothing was written in its place\n");
  EXPECT_EQ(test_support::folder_state(dir.path()), (FolderState{{"r.rad", kOld}}));
}

// Standard output is a pipe whose reader is gone before the first byte (`| head -c 0`).
void closed_output() {
  int fds[2];
  if (::pipe(fds) != 0) ::_exit(121);
  ::close(fds[0]);
  ::dup2(fds[1], 1);
  ::close(fds[1]);
}

TEST(Outputs, AStandardOutputNobodyReadsEndsWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"radii", "--circles", "5", "--charges", "3"}, 2,
       "ringmodel radii: cannot write the radii file to standard output\n"},
      {{"check"}, 2, "ringmodel check: cannot write standard output\n"},
      // The run goes on to its end: its status tells how it ended.
      {{"run"}, 0, "ringmodel run: cannot write standard output\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    RunFolder dir;
    companion::copy_example(dir, "default");
    const Outcome out = dir.run({.program = RINGMODEL_EXE, .args = c.args, .in_child = closed_output});
    EXPECT_EQ(out.signal, 0);
    EXPECT_EQ(out.status, c.status);
    EXPECT_TRUE(out.err.ends_with(c.err)) << out.err;
    EXPECT_EQ(dir.exists("ring2x3.snap"), c.args[0] == "run");
  }
}

// Names from the command line are bytes, not always UTF-8: in a JSON document they are shown as
// names from the parameter file are (\xNN), and the document stays one a reader can parse.
TEST(Outputs, NamesThatAreNotUtf8AreShownEscapedInTheJson) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::function<void(const nlohmann::json&)> holds;
  };
  const Case cases[] = {
      {"a parameter file that is not there",
       {"check", "--json", "\xFF.dat"},
       [](const nlohmann::json& j) { EXPECT_EQ(j["file"], "\\xFF.dat"); }},
      {"names for the blank records, one of a file that is not there",
       {"check", "--json", "KoVaLmp2.dat", "\xFF", "\xFF.snap"},
       [](const nlohmann::json& j) {
         EXPECT_EQ(j["names"]["radii"]["name"], "\\xFF");
         EXPECT_EQ(j["names"]["snapshot"]["name"], "\\xFF.snap");
         EXPECT_EQ(j["outcome"]["text"], "the run will end with run-time error F6501: READ(\\xFF) - end of file");
       }},
      {"a radii file written",
       {"radii", "--circles", "2", "--charges", "3", "-o", "x\xC3.rad", "--json"},
       [](const nlohmann::json& j) { EXPECT_EQ(j["output"], "x\\xC3.rad"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    test_support::ParamFile()
        .set(test_support::kIRad, 1)
        .set(test_support::kRadFile, "")
        .set(test_support::kSnapFile, "")
        .write(dir.path());
    const Outcome out = companion::ringmodel(dir, c.args);
    EXPECT_EQ(out.signal, 0) << out.err;
    nlohmann::json document;
    ASSERT_NO_THROW(document = nlohmann::json::parse(out.out)) << out.out;
    c.holds(document);
  }
}

}  // namespace
