// Files written whole or not at all: what a folder holds after a write that succeeds, one that
// is refused, one that fails part-way and one that an interruption cuts short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "cli/program.hpp"
#include "cli/whole_file.hpp"
#include "support/folder_state.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using cli::Existing;
using test_support::FolderState;
using test_support::RunFolder;

std::string in(const RunFolder& dir, const std::string& name) { return (dir.path() / name).string(); }

TEST(WholeFile, ANewFileAndAReplacedOne) {
  RunFolder dir;
  EXPECT_FALSE(cli::write_whole_file(in(dir, "a.txt"), "first\n", Existing::keep));
  dir.write("b.txt", "old");
  ::chmod(in(dir, "b.txt").c_str(), 0600);
  EXPECT_FALSE(cli::write_whole_file(in(dir, "b.txt"), "new\n", Existing::replace));
  EXPECT_EQ(test_support::folder_state(dir.path()), (FolderState{{"a.txt", "first\n"}, {"b.txt", "new\n"}}));
  EXPECT_EQ(fs::status(dir.path() / "b.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write)
      << "the replaced file's permissions are kept";
}

TEST(WholeFile, AnExistingNameIsKeptUnlessReplacingIsAskedFor) {
  RunFolder dir;
  dir.write("a.txt", "mine");
  fs::create_symlink("nowhere", dir.path() / "dangling");
  for (const char* name : {"a.txt", "dangling"}) {
    SCOPED_TRACE(name);
    const std::optional<cli::FileError> error = cli::write_whole_file(in(dir, name), "new", Existing::keep);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->exists);
  }
  EXPECT_EQ(test_support::folder_state(dir.path()),
            (FolderState{{"a.txt", "mine"}, {"dangling", "<link to nowhere>"}}));
}

// A link to a file keeps pointing at it: the file it names is the one replaced.
TEST(WholeFile, ALinkKeepsPointingAtTheFileItNames) {
  RunFolder dir;
  dir.write("target.txt", "old");
  fs::create_symlink("target.txt", dir.path() / "link.txt");
  EXPECT_FALSE(cli::write_whole_file(in(dir, "link.txt"), "new", Existing::replace));
  EXPECT_EQ(test_support::folder_state(dir.path()),
            (FolderState{{"target.txt", "new"}, {"link.txt", "<link to target.txt>"}}));
}

TEST(WholeFile, DevicesAreWrittenDirectlyAndFoldersRefused) {
  RunFolder dir;
  EXPECT_FALSE(cli::write_whole_file("/dev/null", "anything", Existing::replace));
  const std::optional<cli::FileError> full = cli::write_whole_file("/dev/full", "anything", Existing::replace);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->reason, "No space left on device");
  fs::create_directory(dir.path() / "folder");
  const std::optional<cli::FileError> folder = cli::write_whole_file(in(dir, "folder"), "x", Existing::replace);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->reason, "Is a directory");
  const std::optional<cli::FileError> nowhere = cli::write_whole_file(in(dir, "no/such.txt"), "x", Existing::replace);
  ASSERT_TRUE(nowhere);
  EXPECT_EQ(nowhere->reason, "No such file or directory");
  EXPECT_EQ(test_support::folder_state(dir.path()), (FolderState{{"folder", "<other>"}}));
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int in_child(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// A write that fails part-way (here at the file-size limit, under a signal disposition as a
// shell leaves it) leaves the old file as it was and nothing beside it.
TEST(WholeFile, AWriteThatFailsLeavesTheOldFileAndNoOther) {
  RunFolder dir;
  dir.write("a.txt", "old");
  const std::string path = in(dir, "a.txt");
  const int status = in_child([&] {
    cli::start("test");
    const rlimit small{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::optional<cli::FileError> error = cli::write_whole_file(path, std::string(5000, 'x'), Existing::replace);
    ::_exit(error && error->reason == "File too large" ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test_support::folder_state(dir.path()), (FolderState{{"a.txt", "old"}}));
}

// An interruption while a file is being written removes it and ends the process by the signal.
TEST(WholeFile, AnInterruptionRemovesTheFileBeingWritten) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    RunFolder dir;
    dir.write("a.txt", "old");
    const std::string path = in(dir, "a.txt");
    const int status = in_child([&] {
      ::signal(signal, SIG_DFL);
      cli::start("test");
      cli::WholeFile file(path, Existing::replace);
      file.write("half of it");
      ::raise(signal);
      ::_exit(1);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(test_support::folder_state(dir.path()), (FolderState{{"a.txt", "old"}}));
  }
}

// Files written together all change or none does. One that cannot take its name (here a file
// mounted over it, which no rename may replace; mounting needs root) leaves those placed before
// it as they were: the older file back, a new name gone.
TEST(WholeFile, FilesWrittenTogetherChangeTogether) {
  RunFolder dir;
  dir.write("a.data", "old data");
  dir.write("b.script", "old script");
  EXPECT_FALSE(cli::write_together({{in(dir, "a.data"), "new data"}, {in(dir, "b.script"), "new script"}}));
  const FolderState both{{"a.data", "new data"}, {"b.script", "new script"}};
  EXPECT_EQ(test_support::folder_state(dir.path()), both);

  dir.write("elsewhere", "mounted");
  if (::mount(in(dir, "elsewhere").c_str(), in(dir, "b.script").c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "no file can be mounted here: " << std::strerror(errno);
  }
  const std::optional<cli::GroupError> failed = cli::write_together(
      {{in(dir, "new.txt"), "a new file"}, {in(dir, "a.data"), "newer data"}, {in(dir, "b.script"), "newer script"}});
  ::umount2(in(dir, "b.script").c_str(), MNT_DETACH);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->file, 2u);
  EXPECT_EQ(failed->error.reason, "Device or resource busy");
  FolderState after = both;
  after["elsewhere"] = "mounted";
  EXPECT_EQ(test_support::folder_state(dir.path()), after);
}

}  // namespace
