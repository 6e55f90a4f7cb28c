// "-" for the standard streams and several snapshots on one command line: a file written to
// standard output is the file written under a name, byte for byte, through a pipe or appended
// to a file, with the table on standard error; two products for standard output are refused; a
// snapshot from standard input reads as its file does, within the reader's bounded memory, and a
// terminal is refused rather than waited on; several snapshots are checked in turn, with the
// worst status, one JSON array and one CSV table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/address_limits.hpp"
#include "support/files.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::has;
using test_support::Outcome;
using test_support::RunFolder;

// `command` run by bash in the folder, its pipes' failures its own (pipefail).
Outcome through_shell(const RunFolder& dir, const std::string& command) {
  return dir.run({.program = "/bin/bash", .args = {"-c", "set -o pipefail; " + command}});
}

// What ringinspect writes under a name and what it writes to standard output for "-" are the same
// bytes: piped on (`| cat > out`), and appended to a file that stdout already holds, after what
// the file held. The table goes to standard error, naming standard output.
TEST(StandardStreams, AFileToStandardOutputIsTheFileItWouldBe) {
  RunFolder dir;
  dir.write("snap.dat", fixture::ring_text(0.3));
  struct Case {
    const char* named;  // the options with a file's name, FILE
    const char* piped;  // the same with "-"
    const char* announced;
  };
  const std::string exe = RINGINSPECT_EXE;
  for (const Case& c :
       {Case{"--svg FILE", "--svg -", "picture: standard output"},
        Case{"--plot FILE.png", "--plot - --format png", "picture: standard output"},
        Case{"--export xyz FILE", "--export xyz -", "xyz: standard output"},
        Case{"--forecast 0.3 --forecast-plot FILE.svg", "--forecast 0.3 --forecast-plot -",
             "forecast picture: standard output"},
        Case{"--forecast 0.3 --samples 3 --trajectory FILE",
             "--forecast 0.3 --samples 3 --trajectory -", "trajectory: standard output"},
        Case{"--forecast 0.3 --end-state FILE", "--forecast 0.3 --end-state -",
             "end state: standard output"}}) {
    SCOPED_TRACE(c.piped);
    const std::string named = c.named;
    const std::string file = named.substr(named.find("FILE"));  // the name comes last
    Outcome written = dir.run({.program = exe, .args = test_support::words("snap.dat " + named)});
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string expected = dir.read(file);
    ASSERT_FALSE(expected.empty());

    Outcome piped = through_shell(dir, "'" + exe + "' snap.dat " + c.piped + " | cat > piped.out");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, "");
    EXPECT_TRUE(dir.read("piped.out") == expected) << "the bytes differ";
    EXPECT_TRUE(has(piped.err, "result: consistent and balanced")) << piped.err;
    EXPECT_TRUE(has(piped.err, c.announced)) << piped.err;

    dir.write("appended.out", "what was there\n");
    Outcome appended = dir.run({.program = exe,
                                .args = test_support::words(std::string("snap.dat ") + c.piped),
                                .append_output_to = "appended.out"});
    EXPECT_EQ(appended.status, 0) << appended.err;
    EXPECT_TRUE(dir.read("appended.out") == "what was there\n" + expected)
        << "not appended as it stands";
    EXPECT_FALSE(dir.exists("-"));
  }
}

// Standard output takes one product: two files, or a file and the JSON document or the CSV
// table, are refused before anything is read; so are a folder for it and a format it has none of.
TEST(StandardStreams, OneProductForStandardOutput) {
  RunFolder dir;
  dir.write("snap.dat", fixture::ring_text(0.3));
  struct Case {
    const char* args;
    const char* message;
  };
  for (const Case& c :
       {Case{"--svg - --plot -", "--svg - and --plot - both write to standard output"},
        Case{"--json --svg -", "--json and --svg - both write to standard output"},
        Case{"--csv --export xyz -", "--csv and --export xyz - both write to standard output"},
        Case{"--plot - --forecast 1 --trajectory -", "--plot - and --trajectory - both write"},
        Case{"--export lammps -", "--export lammps -: the export is a folder"},
        Case{"--plot - --format gif", "--format gif: give svg, png or pdf"},
        Case{"--plot p.png --format png",
             "--format names the format of a picture written to standard output"},
        Case{"- -", "- (standard input) is named twice"}}) {
    SCOPED_TRACE(c.args);
    Outcome o = dir.run({.program = RINGINSPECT_EXE,
                         .args = test_support::words(std::string("snap.dat ") + c.args)});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(has(o.err, c.message)) << o.err;
    EXPECT_FALSE(dir.exists("p.png"));
  }
}

// A snapshot from standard input, however it comes (a file given to it, a pipe, cat into a
// pipe), reads as its file does: the same report but for its name, "standard input".
TEST(StandardStreams, ASnapshotFromStandardInputReadsAsItsFile) {
  RunFolder dir;
  const std::string text = fixture::ring_text(0.3);
  dir.write("snap.dat", text);
  Outcome file = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat"}});
  ASSERT_EQ(file.status, 0) << file.err;
  std::string expected = file.out;
  expected.replace(0, expected.find('\n'), "ringinspect: standard input");

  Outcome given = dir.run({.program = RINGINSPECT_EXE, .args = {"-"}, .input = text});
  test_support::Spawned fed(dir.path(), {.program = RINGINSPECT_EXE, .args = {"-"}});
  fed.feed(text);
  Outcome piped = fed.finish();
  Outcome cat = through_shell(dir, std::string("cat snap.dat | '") + RINGINSPECT_EXE + "' -");
  for (const Outcome* o : {&given, &piped, &cat}) {
    EXPECT_EQ(o->status, 0) << o->err;
    EXPECT_EQ(o->out, expected);
  }
  Outcome json = dir.run({.program = RINGINSPECT_EXE, .args = {"-", "--json"}, .input = text});
  EXPECT_EQ(nlohmann::json::parse(json.out)["snapshot"], "standard input");

  // Broken off in a pipe, it is what a cut file is: the line where it ends.
  Outcome cut = dir.run(
      {.program = RINGINSPECT_EXE, .args = {"-"}, .input = text.substr(0, text.size() / 2)});
  EXPECT_EQ(cut.status, 2);
  EXPECT_TRUE(cut.err.starts_with("ringinspect: standard input line ")) << cut.err;
  // An output onto the file standard input reads is refused, and the file stays.
  Outcome onto =
      through_shell(dir, std::string("'") + RINGINSPECT_EXE + "' - --svg snap.dat < snap.dat");
  EXPECT_EQ(onto.status, 2);
  EXPECT_TRUE(has(onto.err, "--svg snap.dat names the snapshot being read")) << onto.err;
  EXPECT_EQ(dir.read("snap.dat"), text);
}

// Standard input that is a terminal would wait for typing: refused at once, with the way to
// send a snapshot in.
TEST(StandardStreams, ATerminalForStandardInputIsRefused) {
  RunFolder dir;
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"-"}, .in_child = [] {
                         const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
                         if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
                           ::_exit(121);
                         const int other = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
                         if (other < 0 || ::dup2(other, 0) < 0) ::_exit(122);
                       }});
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_TRUE(has(o.err, "ringinspect: standard input: it is a terminal")) << o.err;
  EXPECT_TRUE(has(o.err, "ringinspect - < s.snap")) << o.err;
}

// A header that counts twenty million particles takes no memory for them from standard input
// either: as a file given to it, whose size is known, and as a pipe, whose is not, the reading
// ends with its message under a limit of 1 GiB.
TEST(StandardStreams, StandardInputIsReadInBoundedMemory) {
  SKIP_WHERE_ADDRESS_LIMITS_FAIL();
  RunFolder dir;
  const std::string text = fixture::with_token(fixture::ring_text(0.3), 20, "20000000");
  std::size_t headerEnd = 0;
  for (int line = 0; line < 8; ++line) headerEnd = text.find('\n', headerEnd) + 1;
  dir.write("big.snap", text.substr(0, headerEnd));
  fs::resize_file(dir.path() / "big.snap", 20'000'000ull * 480);
  const std::string big = (dir.path() / "big.snap").string();
  Outcome file = dir.run({.program = RINGINSPECT_EXE,
                          .args = {"-"},
                          .limits = {.address_space = 1ull << 30},
                          .in_child = [big] {
                            const int fd = ::open(big.c_str(), O_RDONLY);
                            if (fd < 0 || ::dup2(fd, 0) < 0) ::_exit(121);
                          }});
  EXPECT_EQ(file.status, 2);
  EXPECT_EQ(file.err,
            "ringinspect: standard input line 7: not enough memory for the 20000000 particles "
            "that header item 20 counts\n");

  test_support::Spawned piped(
      dir.path(),
      {.program = RINGINSPECT_EXE, .args = {"-"}, .limits = {.address_space = 1ull << 30}});
  piped.feed(text);
  Outcome o = piped.finish();
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(o.err.starts_with("ringinspect: standard input line ")) << o.err;
  EXPECT_FALSE(has(o.err, "memory")) << o.err;
}

// Several snapshots are checked in turn: each report in the order given and a line that counts
// them, the status the worst of theirs; a snapshot that cannot be read does not stop the rest.
TEST(SeveralSnapshots, EachIsCheckedAndTheStatusIsTheWorst) {
  RunFolder dir;
  dir.write("good.snap", fixture::ring_text(0.3));
  dir.write("slow.snap", fixture::snapshot_text(fixture::ring_snapshot({.speedFactor = 0.9})));
  struct Case {
    const char* files;
    int status;
    const char* counts;  // the last line's
  };
  for (const Case& c :
       {Case{"good.snap good.snap", 0,
             "2 checked: 2 consistent and balanced, 0 inconsistent or out of balance, 0"},
        Case{"slow.snap good.snap", 1,
             "2 checked: 1 consistent and balanced, 1 inconsistent or out of balance, 0"},
        Case{"missing.snap slow.snap good.snap", 2,
             "3 checked: 1 consistent and balanced, 1 inconsistent or out of balance, 1 "
             "unreadable"}}) {
    SCOPED_TRACE(c.files);
    Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = test_support::words(c.files)});
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_TRUE(has(o.out, std::string("\nsnapshots: ") + c.counts)) << o.out;
    EXPECT_TRUE(o.out.ends_with("; exit status " + std::to_string(c.status) + " (the worst)\n"))
        << o.out;
    // The reports in the order given.
    std::size_t at = 0;
    for (const std::string& name : test_support::words(c.files)) {
      if (name == "missing.snap") continue;
      at = o.out.find("ringinspect: " + name + "\n", at);
      EXPECT_NE(at, std::string::npos) << name;
    }
    EXPECT_EQ(has(o.err, "missing.snap: cannot open the file"), has(c.files, "missing"));
  }
}

// With several snapshots --json prints one array of their documents in the order given (an
// unreadable one's too), and --csv one table: the header once, with a last column naming each
// row's snapshot (quoted where the name holds a comma).
TEST(SeveralSnapshots, OneJsonArrayAndOneCsvTable) {
  RunFolder dir;
  dir.write("good.snap", fixture::ring_text(0.3));
  dir.write("slow,3.snap",
            fixture::snapshot_text(fixture::ring_snapshot({.charges = 3, .speedFactor = 0.9})));
  Outcome json = dir.run(
      {.program = RINGINSPECT_EXE, .args = {"good.snap", "missing.snap", "slow,3.snap", "--json"}});
  EXPECT_EQ(json.status, 2);
  const nlohmann::json docs = nlohmann::json::parse(json.out);
  ASSERT_TRUE(docs.is_array());
  ASSERT_EQ(docs.size(), 3u);
  EXPECT_EQ(docs[0]["snapshot"], "good.snap");
  EXPECT_EQ(docs[0]["exitStatus"], 0);
  EXPECT_EQ(docs[1]["readable"], false);
  EXPECT_EQ(docs[1]["exitStatus"], 2);
  EXPECT_EQ(docs[2]["snapshot"], "slow,3.snap");
  EXPECT_EQ(docs[2]["exitStatus"], 1);

  Outcome csv = dir.run(
      {.program = RINGINSPECT_EXE, .args = {"good.snap", "missing.snap", "slow,3.snap", "--csv"}});
  EXPECT_EQ(csv.status, 2);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end = 0; (end = csv.out.find('\n', at)) != std::string::npos;
       at = end + 1) {
    lines.push_back(csv.out.substr(at, end - at));
  }
  // The header, then the central body and one circle of each readable snapshot.
  ASSERT_EQ(lines.size(), 1u + 2u + 2u) << csv.out;
  EXPECT_TRUE(lines[0].starts_with("circle,charges,")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(",snapshot")) << lines[0];
  for (std::size_t i : {1, 2}) EXPECT_TRUE(lines[i].ends_with(",good.snap")) << lines[i];
  for (std::size_t i : {3, 4}) EXPECT_TRUE(lines[i].ends_with(",\"slow,3.snap\"")) << lines[i];
  EXPECT_TRUE(lines[3].starts_with("0,1,")) << lines[3];
}

// A file of one snapshot named for several is refused: one name cannot hold a picture of each.
TEST(SeveralSnapshots, OneFileForSeveralIsRefused) {
  RunFolder dir;
  dir.write("good.snap", fixture::ring_text(0.3));
  for (const char* args :
       {"--plot p.png", "--export xyz p.png", "--forecast 1 --end-state p.png"}) {
    SCOPED_TRACE(args);
    Outcome o = dir.run({.program = RINGINSPECT_EXE,
                         .args = test_support::words(std::string("good.snap good.snap ") + args)});
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(has(o.err, "p.png names one file for 2 snapshots")) << o.err;
    EXPECT_TRUE(has(o.err, "for f in *.snap; do ringinspect \"$f\"")) << o.err;
    EXPECT_FALSE(dir.exists("p.png"));
  }
}

}  // namespace
