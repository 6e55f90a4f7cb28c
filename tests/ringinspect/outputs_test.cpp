// ringinspect's outputs under the signals a shell leaves in place: the file-size limit, a
// standard output nobody reads any more, and an interruption while a picture is drawn. Each
// ends with a message and a documented status or as the interruption ends it, and leaves no
// part of a picture behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/folder_state.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::FolderState;
using test_support::Outcome;
using test_support::RunFolder;
using test_support::Spawned;

using fixture::ring_text;

TEST(Outputs, JsonIntoAFileAtItsSizeLimitIsAMessage) {
  RunFolder dir;
  dir.write("snap.dat", ring_text(0.3));
  dir.write("out.json", "");
  const Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--json"}, .limits = {.file_size = 1000}, .append_output_to = "out.json"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "ringinspect: cannot write standard output\n");
}

// Standard output is a pipe whose reader is gone before the first byte (`| head -c 0`): the
// picture is still drawn, and the status says that the output was lost.
TEST(Outputs, APictureIsDrawnWhenNobodyReadsStandardOutput) {
  RunFolder dir;
  dir.write("snap.dat", ring_text(0.3));
  const Outcome o = dir.run({.program = RINGINSPECT_EXE,
                             .args = {"snap.dat", "--svg", "p.svg"},
                             .in_child = [] {
                               int fds[2];
                               if (::pipe(fds) != 0) ::_exit(121);
                               ::close(fds[0]);
                               ::dup2(fds[1], 1);
                               ::close(fds[1]);
                             }});
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "ringinspect: cannot write standard output\n");
  EXPECT_TRUE(dir.read("p.svg").ends_with("</svg>\n"));
}

// Eight thousand charges on two hundred circles: a picture that takes tens of milliseconds to
// draw, checked in a fraction of a second.
std::string crowded_text() {
  snapshot::Snapshot s = fixture::central_body(8000.0, 0.96);
  for (int c = 1; c <= 200; ++c) {
    fixture::add_ring(s, {.charges = 40, .radius = static_cast<double>(c), .chargeMass = 1e-6, .phase = 0.01 * c},
                      1.0);
  }
  fixture::finish(s);
  return fixture::snapshot_text(s);
}

// The picture's unfinished file, if there is one.
std::string part_file(const RunFolder& dir) {
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".part")) return name;
  }
  return {};
}

// An interruption while the picture is being drawn removes its unfinished file; an older picture
// of that name stays. The program is stopped once the unfinished file is there, so that the
// signal surely meets the drawing.
TEST(Outputs, AnInterruptionWhileDrawingLeavesNoPartOfThePicture) {
  RunFolder dir;
  dir.write("snap.dat", crowded_text());
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    dir.write("p.svg", "an older picture");
    Spawned run(dir.path(), {.program = RINGINSPECT_EXE, .args = {"snap.dat", "--svg", "p.svg"}});
    ASSERT_TRUE(run.stop_when([&] { return !part_file(dir).empty(); }))
        << "the picture was finished before the program could be stopped";
    run.signal(signal);
    run.resume();
    EXPECT_EQ(run.wait().signal, signal);
    EXPECT_EQ(part_file(dir), "");
    EXPECT_EQ(dir.read("p.svg"), "an older picture");
  }
}

}  // namespace
