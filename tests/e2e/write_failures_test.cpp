// Writes that fail part-way: the file size limit, a full file system, and files that cannot be
// completed once the run has ended with another error. The run ends with its report, and every
// file holds whole records: none is left ending inside a record.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/folder_state.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"
#include "support/small_file_system.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;

// Twelve circles of three charges on radii read from a file: a report of 2818 bytes, a phase
// output of 468 and a snapshot of 16072, so that each can be made to meet a limit.
ParamFile twelve_circles() {
  return ParamFile().set(test_support::kNC, 12).set(test_support::kIRad, 1);
}

std::string radii() {
  std::string text;
  for (int J = 1; J <= 12; ++J) text += std::to_string(J) + " " + std::to_string(1 << J) + ".0\n";
  return text;
}

void lay_out(const RunFolder& dir) {
  twelve_circles().write(dir.path());
  dir.write("radii.dat", radii());
}

std::string no_space(const char* statement, const char* file) {
  return std::string("\r\nrun-time error F6422: ") + statement + "(" + file + ")\r\n- no space left on the device\r\n";
}

TEST(WriteFailures, TheFileSizeLimitEndsTheRunWithWholeRecords) {
  const test_support::FolderState normal = test_support::undisturbed_run(twelve_circles(), {{"radii.dat", radii()}});
  ASSERT_EQ(normal.at("ErKoLmVa.dat").size(), 2818u);
  ASSERT_EQ(normal.at("snap.dat").size(), 16072u);

  struct Case {
    rlim_t limit;
    const char* statement;  // the last block goes at the close
    const char* file;       // the file that meets the limit; the files written before it are whole
  };
  const Case cases[] = {
      {1500, "WRITE", "ErKoLmVa.dat"},
      {2500, "CLOSE", "ErKoLmVa.dat"},
      {10000, "WRITE", "snap.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "file size limit " << c.limit);
    RunFolder dir;
    lay_out(dir);
    const Outcome out = dir.run({.limits = {.file_size = c.limit}});
    EXPECT_EQ(out.signal, 0);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, no_space(c.statement, c.file));
    test_support::FolderState expected = normal;
    expected[c.file] = test_support::whole_records_within(normal.at(c.file), c.limit);
    if (std::string(c.file) != "snap.dat") expected.erase("snap.dat");
    EXPECT_EQ(test_support::folder_state(dir.path()), expected);
  }
}

// On a full file system the blocks that reached the disk end where a block ends, mostly inside
// a record; that record is taken back.
TEST(WriteFailures, AFullFileSystemLeavesWholeRecords) {
  const test_support::FolderState normal = test_support::undisturbed_run(twelve_circles(), {{"radii.dat", radii()}});

  RunFolder dir;
  // Six pages: one each for the parameter, radii, phase and report files, two for the snapshot.
  const test_support::SmallFileSystem disk(dir.path(), "24k");
  if (!disk.mounted()) GTEST_SKIP() << "no file system of our own can be mounted here: " << disk.why();
  lay_out(dir);
  const Outcome out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, no_space("WRITE", "snap.dat"));
  test_support::FolderState expected = normal;
  expected["snap.dat"] = test_support::whole_records_within(normal.at("snap.dat"), 8192);
  EXPECT_EQ(test_support::folder_state(dir.path()), expected);
}

// An arithmetic fault ends the run while the radii block waits in the report unit's buffer;
// the report file is a full device, so that block cannot be written. The fault's report keeps
// its two lines; the file that could not be completed is named after them.
TEST(WriteFailures, AFileThatCannotBeCompletedAfterTheRunsErrorIsNamed) {
  const ParamFile overflow = ParamFile().set(test_support::kNC, 3).set(test_support::kDR, "4.0D+307");
  const test_support::FolderState normal = test_support::undisturbed_run(ParamFile().set(test_support::kNC, 3));

  RunFolder dir;
  overflow.write(dir.path());
  fs::create_symlink("/dev/full", dir.path() / "ErKoLmVa.dat");
  const Outcome out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err,
            "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n"
            "file ErKoLmVa.dat not completed: F6422 no space left on the device\r\n");
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(test_support::folder_state(dir.path()),
            (test_support::FolderState{{"KoVaLmp2.dat", overflow.text()},
                                       {"ErKoLmVa.dat", "<link to /dev/full>"},
                                       {"KoVaCfi1.dat", normal.at("KoVaCfi1.dat")}}));
}

}  // namespace
