// Units and files: binding, cut-on-first-write, buffering, the console and the blank-name rule.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "recio/list_reader.hpp"
#include "recio/list_writer.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "support/files.hpp"

namespace {

namespace fs = std::filesystem;

using test_support::read_file;

// Writes the bytes as given, with no change of line ends. The stream is closed when the function
// returns, so the content is complete before a test opens the file through Io.
void spit(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary);
  out << s;
}

// Reads everything a pipe holds once its write end is closed.
std::string drain(int fd) {
  // read returns 0 only after every write end of the pipe is closed; with one still open, the loop
  // would wait forever.
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

// Runs f and turns a thrown RunError into its number, or gives 0 when nothing was thrown. Tests
// can thus compare a failure with one number; an exception of another type passes through.
int error_number(const std::function<void()>& f) {
  try {
    f();
  } catch (const recio::RunError& e) {
    return e.number;
  }
  return 0;
}

// Gives a test its own new folder under /tmp and removes it with its content afterwards, so files
// of one test cannot affect the next.
class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/ringinit-units-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  fs::path dir;
};

// Writes one record with a single text item. In a file it comes out as a blank, the text and CR
// LF: "new" becomes " new\r\n".
void write_line(recio::Io& io, int unit, const char* text) {
  recio::ListWriter(io, unit).text(text).finish();
}

// The old file holds 5001 bytes and the new record 6. Nothing of the old content may follow the
// record.
TEST_F(UnitsTest, FirstWriteCutsALongerFile) {
  spit(path("r.dat"), std::string(5000, 'x') + "\n");
  recio::Io io;
  io.open(3, path("r.dat"));
  write_line(io, 3, "new");
  io.close(3);
  EXPECT_EQ(read_file(path("r.dat")), " new\r\n");
}

// The cut belongs to the first write, not to the open, so a unit that is opened and closed without
// a write leaves the file alone.
TEST_F(UnitsTest, OpenAndCloseWithoutWriteLeavesTheFile) {
  spit(path("keep.dat"), "old content\n");
  recio::Io io;
  io.open(3, path("keep.dat"));
  io.close(3);
  EXPECT_EQ(read_file(path("keep.dat")), "old content\n");
}

TEST_F(UnitsTest, ReopeningAUnitOnItsOwnFileChangesNothing) {
  recio::Io io;
  io.open(3, path("r.dat"));
  write_line(io, 3, "one");
  // The name is the same apart from its outer blanks, so the unit keeps its position and its
  // state: "two" follows "one" and the file is not cut again.
  io.open(3, "  " + path("r.dat") + "  ");
  write_line(io, 3, "two");
  io.close(3);
  EXPECT_EQ(read_file(path("r.dat")), " one\r\n two\r\n");

  // Same file through another name: still the same file.
  fs::create_directory(dir / "sub");
  // The close ended the earlier binding, so the next first write cuts the file and only "three"
  // remains. The folder "sub" has to exist for the path through it to resolve to the same file.
  io.open(3, path("r.dat"));
  io.open(3, path("sub/../r.dat"));
  write_line(io, 3, "three");
  io.close(3);
  EXPECT_EQ(read_file(path("r.dat")), " three\r\n");
}

TEST_F(UnitsTest, OpenFailures) {
  recio::Io io;
  // With "OLD" a missing file is an error and is not created; without it, as for unit 2 below, the
  // open creates the file.
  EXPECT_EQ(error_number([&] { io.open(1, path("missing.dat"), "OLD"); }), 6416);
  EXPECT_FALSE(fs::exists(path("missing.dat")));
  io.open(2, path("created.dat"));
  EXPECT_TRUE(fs::exists(path("created.dat")));
  // Unit 2 still holds created.dat, so a second unit may not be bound to it.
  EXPECT_EQ(error_number([&] { io.open(4, path("created.dat")); }), 6413);
  EXPECT_EQ(error_number([&] { io.open(40000, path("x.dat")); }), 6314);
  fs::create_directory(dir / "folder");
  EXPECT_EQ(error_number([&] { io.open(7, path("folder")); }), 6412);
}

TEST_F(UnitsTest, ReadOnlyFileFailsAtTheFirstWrite) {
  spit(path("ro.dat"), "keep\n");
  spit(path("empty.dat"), "");
  ::chmod(path("ro.dat").c_str(), 0444);
  ::chmod(path("empty.dat").c_str(), 0444);
  ::chmod(dir.c_str(), 0777);
  // Root may write any file: check as an ordinary user, in a child process.
  pid_t child = ::fork();
  // A failed fork gives -1, and waiting for that process number would wait for any child.
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit code 3 marks a failed change of user, so it can be told apart from code 1, which means
    // a write was not refused as expected. The folder was opened to all users above because
    // mkdtemp makes it accessible to its owner alone.
    if (::geteuid() == 0 && ::setuid(65534) != 0) _exit(3);
    recio::Io io;
    // Both opens must succeed although the files cannot be written; the refusal is due at the
    // first write.
    io.open(3, path("ro.dat"));
    io.open(4, path("empty.dat"));
    // An empty file has nothing to cut, yet its first write statement fails all the same.
    const bool denied = error_number([&] { write_line(io, 3, "x"); }) == 6421 &&
                        error_number([&] { write_line(io, 4, "x"); }) == 6421;
    // _exit leaves the child at once, without the fixture's TearDown, which would delete the
    // folder while the parent still needs it.
    _exit(denied ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(path("ro.dat")), "keep\n");
  EXPECT_EQ(read_file(path("empty.dat")), "");
}

TEST_F(UnitsTest, FullDeviceReportsNoSpace) {
  recio::Io io;
  io.open(5, "/dev/full");
  // Records are buffered, so the failure may come from a write or from the close; both are inside
  // the function. 100 records of 27 bytes make 2700 bytes, more than one block.
  int number = error_number([&] {
    for (int i = 0; i < 100; ++i) write_line(io, 5, "a record of the snapshot");
    io.close(5);
  });
  EXPECT_EQ(number, 6422);
}

TEST_F(UnitsTest, RecordsReachTheFileInBlocksOf1024Bytes) {
  recio::Io io;
  io.open(3, path("b.dat"));
  std::string forty(38, 'z');  // 1 blank + 38 + CR LF = 41 bytes a record
  for (int i = 0; i < 30; ++i) write_line(io, 3, forty.c_str());
  // 30 records make 1230 bytes. One full block of 1024 is in the file, cut in the middle of a
  // record, and the other 206 bytes wait in the buffer until the close.
  EXPECT_EQ(fs::file_size(path("b.dat")), 1024u);
  io.close(3);
  EXPECT_EQ(fs::file_size(path("b.dat")), 30u * 41u);
}

// Neither unit is closed by the test: end_run has to write out both buffers. Its 0 is the exit
// status of a normal end.
TEST_F(UnitsTest, EndOfRunClosesAndKeepsEveryUnit) {
  {
    recio::Io io;
    io.open(3, path("a.dat"));
    io.open(7, path("b.dat"));
    write_line(io, 3, "a");
    write_line(io, 7, "b");
    EXPECT_EQ(io.end_run(), 0);
  }
  EXPECT_EQ(read_file(path("a.dat")), " a\r\n");
  EXPECT_EQ(read_file(path("b.dat")), " b\r\n");
}

TEST_F(UnitsTest, RecordsOfAFileWithMixedLineEnds) {
  // The content mixes CR LF, an empty line, a bare LF and a last record without a line end. Three
  // statements must still find three records.
  spit(path("in.dat"), "1 0.5\r\n\n2 0.25\n3 0.125");
  recio::Io io;
  io.open(6, path("in.dat"));
  std::int32_t i = 0;
  double x = 0;
  for (int k = 1; k <= 3; ++k) {
    recio::ListReader(io, 6).integer(i).real(x).finish();
    EXPECT_EQ(i, k);
  }
  EXPECT_EQ(x, 0.125);
  // The first read past the last record reports end of file. Reading on after that is a different
  // error, 6405, so the unit has to remember that its end was met.
  EXPECT_EQ(error_number([&] { recio::ListReader(io, 6).integer(i); }), 6501);
  EXPECT_EQ(error_number([&] { recio::ListReader(io, 6).integer(i); }), 6405);
}

// Stands in for the three standard streams. Io gets the read end of in and the write ends of out
// and err; the test keeps the opposite ends. Output is collected after the run, so it must fit
// into the pipe or the writer would block.
struct Pipes {
  int in[2], out[2], err[2];
  Pipes() {
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
  }
  recio::IoOptions options(std::vector<std::string> args = {}) {
    recio::IoOptions o;
    o.input_fd = in[0];
    o.output_fd = out[1];
    o.error_fd = err[1];
    o.args = std::move(args);
    return o;
  }
  // Call this before Io reads, and with a text small enough for the pipe, because nobody empties
  // it meanwhile.
  void feed(const std::string& s) {
    EXPECT_EQ(::write(in[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  // After this a reader gets the fed bytes and then end of file, where it would otherwise wait for
  // more.
  void close_input() { ::close(in[1]); }
  // Closes the test's write end first so that drain can meet the end. Call it once, after the last
  // write of the run.
  std::string output() {
    ::close(out[1]);
    return drain(out[0]);
  }
  std::string error() {
    ::close(err[1]);
    return drain(err[0]);
  }
};

// The first character of a record controls the line and is not shown: blank starts a new line, '0'
// leaves an empty line before it, '+' returns to the start of the same line, and '1' sends a form
// feed. A line end is written when the next record or the end of the run calls for it, so "+over"
// can still follow "skip" after a bare CR.
TEST(Console, CarriageControlAndLazyLineEnds) {
  Pipes p;
  {
    recio::Io io(p.options());
    auto& c = io.console();
    c.write_record(" first");
    c.write_record(" second");
    c.write_record("0skip");
    c.write_record("+over");
    c.write_record("1page");
    io.end_run();
  }
  EXPECT_EQ(p.output(), "first\r\nsecond\r\n\r\nskip\rover\r\n\f\r \rpage\r\n");
}

TEST(Console, FreeFormStatementOnTheConsole) {
  Pipes p;
  {
    recio::Io io(p.options());
    recio::ListWriter(io, recio::kConsoleOutput).text("*02Ko Error: nZ - As .LE.DZI *** ").real(-1.0).text(" J = ")
        .integer(2).text(" R(J) = ").real(3.0).finish();
    io.end_run();
  }
  std::string out = p.output();
  EXPECT_EQ(out.substr(0, 33), "*02Ko Error: nZ - As .LE.DZI *** ");
  auto first_end = out.find("\r\n");
  // The line breaks after 79 characters: 33 of text, 24 for the real, 5 for " J = ", 11 for the
  // integer and the 6 of " R(J) ". The remaining "= " opens the next line, followed by the second
  // real in its 24 columns.
  EXPECT_EQ(first_end, 79u);
  EXPECT_EQ(out.substr(first_end + 2), "= " + std::string(7, ' ') + "3.000000000000000\r\n");
}

TEST(Console, DeviceNamesBindTheConsole) {
  Pipes p;
  {
    recio::Io io(p.options());
    // Trailing blanks, lower case and an extension do not matter: both names lead unit 5 to the
    // console. ERR goes to standard error, where the leading blank stays because carriage control
    // is not applied there.
    io.open(5, "CON         ");
    write_line(io, 5, "to con");
    io.close(5);
    io.open(5, "con.dat");
    write_line(io, 5, "to con.dat");
    io.open(9, "ERR");
    write_line(io, 9, "to err");
    io.end_run();
  }
  EXPECT_EQ(p.output(), "to con\r\nto con.dat\r\n");
  EXPECT_EQ(p.error(), " to err\r\n");
  EXPECT_FALSE(fs::exists("con.dat"));
}

TEST_F(UnitsTest, BlankNameTakesTheNextArgumentThenAsks) {
  Pipes p;
  // The first answer is all blanks, so the question is repeated. The second loses its outer blanks
  // and its CR.
  p.feed("   \n  " + path("typed.dat") + "  \r\n");
  p.close_input();
  {
    // Unit 2 uses up the one argument, which leaves the console as the source of the name for unit
    // 5.
    recio::Io io(p.options({" " + path("arg.dat") + " "}));
    io.open(2, "            ");
    write_line(io, 2, "via argument");
    io.close(2);
    io.open(5, "");
    write_line(io, 5, "via prompt");
    io.end_run();
  }
  EXPECT_EQ(read_file(path("arg.dat")), " via argument\r\n");
  EXPECT_EQ(read_file(path("typed.dat")), " via prompt\r\n");
  const std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 5? ";
  EXPECT_EQ(p.output(), prompt + "\r\n" + prompt + "\r\n");
}

TEST(Console, BlankNameWithInputAtItsEndIsAnError) {
  Pipes p;
  // Without this close the open would wait for an answer instead of meeting the end of input.
  p.close_input();
  recio::Io io(p.options());
  EXPECT_EQ(error_number([&] { io.open(2, " "); }), 6501);
}

TEST(Report, RunTimeErrorLayout) {
  using recio::RunError;
  using recio::Statement;
  // The letter before the number is F for a file statement and M for arithmetic. The file name
  // stands in parentheses after the statement; a MATH report has none and brings its own detail
  // text.
  std::string read = recio::report_text(RunError(6501, Statement::Read, "KoVaCfi0.dat"));
  EXPECT_EQ(read, "\r\nrun-time error F6501: READ(KoVaCfi0.dat)\r\n- end of file\r\n");
  std::string math =
      recio::report_text(RunError(6103, Statement::Math, "", "floating-point error: divide by zero"));
  EXPECT_EQ(math, "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n");
  EXPECT_NE(recio::report_text(RunError(6416, Statement::Open, "KoVaLmp2.dat")).find(": OPEN(KoVaLmp2.dat)\r\n"),
            std::string::npos);
}

TEST(Report, FailWritesTheReportAndFlushesUnits) {
  Pipes p;
  char tmpl[] = "/tmp/ringinit-fail-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  {
    recio::Io io(p.options());
    io.open(3, (dir / "kept.dat").string());
    write_line(io, 3, "kept");
    // This line still lacks its line end, since the console writes it late. fail has to complete
    // it, write out unit 3 and then put the report on standard error; the 1 it returns is the exit
    // status.
    recio::ListWriter(io, recio::kConsoleOutput).text("open line").finish();
    EXPECT_EQ(io.fail(recio::RunError(6501, recio::Statement::Read, "x.dat")), 1);
  }
  EXPECT_EQ(read_file(dir / "kept.dat"), " kept\r\n");
  EXPECT_EQ(p.output(), "open line\r\n");
  EXPECT_EQ(p.error(), "\r\nrun-time error F6501: READ(x.dat)\r\n- end of file\r\n");
  fs::remove_all(dir);
}

}  // namespace
