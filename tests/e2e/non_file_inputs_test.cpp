// Input files that are not regular files: a FIFO or a pipe named as the parameter, radii or
// phase file is read to its end like a file; a reply to the file-name prompt that never ends
// a line is not read for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "support/folder_state.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;
using test_support::Spawned;

const ParamFile kFromFiles = ParamFile().set(test_support::kIRad, 1).set(test_support::kIPhsFile, 1);
const std::string kRadii = "1 1.0\n2 2.0\n";
const std::string kPhases = "1 0.0\n2 0.5\n";

// The text without its last line end: its last record ends only with the end of the input.
std::string unended(std::string text) {
  text.pop_back();
  return text;
}

// A FIFO in the folder that holds `content` and has no writer any more: a reader sees the
// content, then its end. The test keeps a reader of its own so that the content stays.
class FilledFifo {
 public:
  FilledFifo(const RunFolder& dir, const std::string& name, const std::string& content) {
    const std::string path = (dir.path() / name).string();
    if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
    reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (reader_ < 0 || writer < 0 ||
        ::write(writer, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
      throw std::runtime_error("cannot fill the FIFO");
    }
    ::close(writer);
  }
  ~FilledFifo() { ::close(reader_); }

 private:
  int reader_ = -1;
};

test_support::FolderState from_files() {
  return test_support::undisturbed_run(kFromFiles, {{"radii.dat", kRadii}, {"KoVaCfi0.dat", kPhases}});
}

TEST(NonFileInputs, AFifoIsReadToItsEnd) {
  const test_support::FolderState expected = from_files();

  for (const char* fifo : {"KoVaLmp2.dat", "radii.dat", "KoVaCfi0.dat"}) {
    SCOPED_TRACE(fifo);
    RunFolder dir;
    const std::string name(fifo);
    if (name != "KoVaLmp2.dat") kFromFiles.write(dir.path());
    if (name != "radii.dat") dir.write("radii.dat", kRadii);
    if (name != "KoVaCfi0.dat") dir.write("KoVaCfi0.dat", kPhases);
    const FilledFifo input(dir, name, unended(name == "KoVaLmp2.dat" ? kFromFiles.text() : name == "radii.dat" ? kRadii : kPhases));
    const Outcome out = dir.run();
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, "");
    test_support::FolderState with_fifo = expected;
    with_fifo[name] = "<fifo>";
    EXPECT_EQ(test_support::folder_state(dir.path()), with_fifo);
  }
}

TEST(NonFileInputs, StandardInputNamedAsTheRadiiFile) {
  RunFolder dir;
  const ParamFile params = ParamFile(kFromFiles).set(test_support::kRadFile, "/dev/stdin");
  params.write(dir.path());
  dir.write("KoVaCfi0.dat", kPhases);
  const Outcome out = dir.run({.input = unended(kRadii)});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.err, "");
  test_support::FolderState expected = from_files();
  expected.erase("radii.dat");
  expected["KoVaLmp2.dat"] = params.text();
  EXPECT_EQ(test_support::folder_state(dir.path()), expected);
}

// A FIFO whose writer stays silent: the run waits as any reader would, and an interruption
// ends the wait, with its report, also when signals keep coming.
TEST(NonFileInputs, AnInterruptionEndsTheWaitForASilentWriter) {
  for (const bool storm : {false, true}) {
    SCOPED_TRACE(storm ? "a storm of signals" : "one signal");
    RunFolder dir;
    kFromFiles.write(dir.path());
    dir.write("radii.dat", kRadii);
    const std::string fifo = (dir.path() / "KoVaCfi0.dat").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // a writer that never writes
    ASSERT_GE(writer, 0);
    Spawned run(dir.path());
    const std::filesystem::path opened = std::filesystem::canonical(dir.path()) / "KoVaCfi0.dat";
    // Signalled once it waits in its read of the pipe: a signal that comes after the last look
    // for one and before the read begins is noted but does not end the read.
    ASSERT_TRUE(run.wait_for([&] { return run.holds_open(opened) && run.waits_in_read(); }));
    std::optional<test_support::SignalStorm> signals;
    if (storm) {
      signals.emplace(run.pid(), SIGTERM);
      ASSERT_TRUE(run.wait_for([&] { return signals->over(); }));
      signals->stop();
    } else {
      run.signal(SIGTERM);
    }
    const Outcome out = run.wait();
    ::close(writer);
    EXPECT_EQ(out.signal, 0) << "ended by the signal itself";
    EXPECT_EQ(out.status, 128 + SIGTERM);
    EXPECT_EQ(
        out.err,
        "\r\nrun interrupted: SIGTERM\r\n- termination request; the files hold the records written before it\r\n");
    EXPECT_EQ(test_support::folder_state(dir.path()),
              (test_support::FolderState{
                  {"KoVaLmp2.dat", kFromFiles.text()}, {"radii.dat", kRadii}, {"KoVaCfi0.dat", "<fifo>"}}));
  }
}

TEST(NonFileInputs, APromptReplyWithoutLineEndIsAnInvalidName) {
  const test_support::FolderState normal = test_support::undisturbed_run(ParamFile());
  RunFolder dir;
  const ParamFile params = ParamFile().set(test_support::kSnapFile, "");
  params.write(dir.path());
  const Outcome out = dir.run({.in_child = [] {
    const int zero = ::open("/dev/zero", O_RDONLY);
    ::dup2(zero, 0);
    ::close(zero);
  }});
  EXPECT_EQ(out.status, 1);
  // The name is shown as an open takes it: its first 259 characters.
  EXPECT_EQ(out.err, "\r\nrun-time error F6412: OPEN(" + std::string(259, '\0') +
                         ")\r\n- file name not accepted (a folder, or an invalid name)\r\n");
  EXPECT_EQ(out.out, "File name missing or blank - please enter file name\r\nUNIT 5? \r\n");
  EXPECT_EQ(test_support::folder_state(dir.path()),
            (test_support::FolderState{{"KoVaLmp2.dat", params.text()},
                                       {"ErKoLmVa.dat", normal.at("ErKoLmVa.dat")},
                                       {"KoVaCfi1.dat", normal.at("KoVaCfi1.dat")}}));
}

}  // namespace
