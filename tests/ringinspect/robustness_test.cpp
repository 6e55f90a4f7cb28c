// Damaged and hostile input: values that are not numbers, counts the file cannot hold, devices
// and binary files, names that are not UTF-8, outputs that would overwrite the snapshot, and
// pictures that cannot be finished.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <variant>

#include "snapshot/diagnose.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot_reader.hpp"
#include "support/address_limits.hpp"
#include "support/files.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"
#include "support/xml_check.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::RunFolder;

using test_support::has;

using fixture::ring_text;

using fixture::with_token;

struct NonFinite {
  const char* name;
  int token;  // header items 1-25, particle 1 from 26, the trailer after four particles
  const char* text;
  const char* problem;
  bool particles;  // a particle value: nothing else is worked out
};

class NonFiniteValue : public ::testing::TestWithParam<NonFinite> {};

// Every item that holds a number is checked: a NaN or an infinity anywhere is a problem that
// names its place, never "consistent and balanced".
TEST_P(NonFiniteValue, IsAProblemThatNamesItsPlace) {
  const NonFinite& c = GetParam();
  std::istringstream in(with_token(ring_text(0.3), c.token, c.text));
  auto read = snapshot::read_snapshot(in, "snap.dat");
  ASSERT_TRUE(std::holds_alternative<snapshot::Snapshot>(read)) << std::get<snapshot::ReadError>(read).what;
  snapshot::Diagnostics d = snapshot::diagnose(std::get<snapshot::Snapshot>(read));
  EXPECT_FALSE(d.consistent());
  EXPECT_FALSE(d.passes());
  ASSERT_FALSE(d.problems.empty());
  EXPECT_EQ(d.problems.front(), c.problem);
  EXPECT_EQ(d.finiteValues, !c.particles);
}

constexpr const char* kNaN = "1#QNAN................";
constexpr const char* kInf = "1#INF.................";
constexpr int kTrailer = 25 + 4 * 16;

INSTANTIATE_TEST_SUITE_P(
    Items, NonFiniteValue,
    ::testing::Values(
        NonFinite{"HeaderFixedItem1", 1, kNaN, "header item 1 on line 1 holds NaN, not a finite number", false},
        NonFinite{"LargestMass", 2, kNaN, "header item 2 on line 1 holds NaN, not a finite number", false},
        NonFinite{"Momentum3", 7, kNaN, "header item 7 on line 3 holds NaN, not a finite number", false},
        NonFinite{"AngularMomentum1", 8, kInf, "header item 8 on line 3 holds infinity, not a finite number", false},
        NonFinite{"AngularMomentum3", 10, kNaN, "header item 10 on line 4 holds NaN, not a finite number", false},
        NonFinite{"HeaderValue", 17, kInf, "header item 17 on line 6 holds infinity, not a finite number", false},
        NonFinite{"FixedHalf", 22, kNaN, "header item 22 on line 7 holds NaN, not a finite number", false},
        NonFinite{"CoulombDivisor", 25, kNaN, "header item 25 on line 8 holds NaN, not a finite number", false},
        NonFinite{"ParticleMass", 25 + 1, kNaN, "particle 1 item 1 on line 9 holds NaN, not a finite number", true},
        NonFinite{"ParticleRadius", 25 + 16 + 14, kNaN, "particle 2 item 14 on line 19 holds NaN, not a finite number", true},
        NonFinite{"ParticleSpareField", 25 + 32 + 9, kInf, "particle 3 item 9 on line 23 holds infinity, not a finite number", true},
        NonFinite{"TrailerMass", kTrailer + 3, kNaN, "trailer item 3 on line 33 holds NaN, not a finite number", false},
        NonFinite{"TrailerLength", kTrailer + 4, kInf, "trailer item 4 on line 33 holds infinity, not a finite number", false}),
    [](const auto& param) { return std::string(param.param.name); });

// A value too large for the checks' arithmetic (its square overflows), or a product of
// values that overflows: a problem that names it, never "consistent and balanced", in a small
// snapshot and in the sampled path of a large one alike.
struct Overflowing {
  const char* name;
  void (*spoil)(snapshot::Snapshot&);
  double pairBudget;  // below 49: one charge of the circle is summed
  const char* problem;
};

void PrintTo(const Overflowing& c, std::ostream* os) { *os << c.name; }

class OverflowingValue : public ::testing::TestWithParam<Overflowing> {};

TEST_P(OverflowingValue, IsAProblemThatNamesIt) {
  snapshot::Snapshot s = fixture::ring_snapshot({.charges = 6, .tilt = 0.3});
  GetParam().spoil(s);
  snapshot::Diagnostics d = snapshot::diagnose(s, {.pairBudget = GetParam().pairBudget});
  EXPECT_FALSE(d.consistent());
  EXPECT_FALSE(d.balanced());
  bool named = false;
  for (const std::string& p : d.problems) named = named || p == GetParam().problem;
  EXPECT_TRUE(named) << (d.problems.empty() ? "no problem" : d.problems.front());
}

INSTANTIATE_TEST_SUITE_P(
    Values, OverflowingValue,
    ::testing::Values(
        Overflowing{"Speed", [](snapshot::Snapshot& s) { s.particles[2].vel.x = 1e300; },
                    snapshot::kPairBudget,
                    "particle 3 item 5 holds 1e+300, too large for the checks, which square it "
                    "(they take values up to 1e+150)"},
        Overflowing{"SpeedOfAChargeNotSummed",
                    [](snapshot::Snapshot& s) { s.particles[2].vel.x = 1e300; }, 20.0,
                    "particle 3 item 5 holds 1e+300, too large for the checks, which square it "
                    "(they take values up to 1e+150)"},
        Overflowing{"Position", [](snapshot::Snapshot& s) { s.particles[1].pos.y = -2e154; },
                    snapshot::kPairBudget,
                    "particle 2 item 3 holds -2e+154, too large for the checks, which square it "
                    "(they take values up to 1e+150)"},
        Overflowing{"Charge", [](snapshot::Snapshot& s) { s.particles[0].charge = 1e200; },
                    snapshot::kPairBudget,
                    "particle 1 item 16 holds 1e+200, too large for the checks, which square it "
                    "(they take values up to 1e+150)"},
        // Each value within range, their product m v^2 not.
        Overflowing{"MassTimesSpeedSquared",
                    [](snapshot::Snapshot& s) {
                      s.particles[1].mass = 1e100;
                      s.particles[1].vel = 1e110 * s.particles[1].vel;
                    },
                    snapshot::kPairBudget,
                    "particle 2: the pull on it or its m v^2 / r is not a finite number (values "
                    "too large for the arithmetic, or charges all but on top of each other)"},
        Overflowing{"MassTimesSpeedSquaredOfAChargeNotSummed",
                    [](snapshot::Snapshot& s) {
                      s.particles[2].mass = 1e100;
                      s.particles[2].vel = 1e110 * s.particles[2].vel;
                    },
                    20.0,
                    "particle 3: the pull on it or its m v^2 / r is not a finite number (values "
                    "too large for the arithmetic, or charges all but on top of each other)"}),
    [](const auto& param) { return std::string(param.param.name); });

// One velocity of 1e300 in a small snapshot, on the command line.
TEST(Robustness, AnOverflowingSpeedFailsInEveryOutput) {
  RunFolder dir;
  dir.write("snap.dat", with_token(ring_text(0.3), 25 + 2 * 16 + 5, "1.0E+300"));
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat"}});
  EXPECT_EQ(o.status, 1) << o.out;
  EXPECT_TRUE(has(o.out, "  PROBLEM: particle 3 item 5 holds 1e+300, too large for the checks"))
      << o.out;
  EXPECT_TRUE(has(o.out, "\nresult: NOT CONSISTENT (")) << o.out;
  EXPECT_FALSE(has(o.out, "nan")) << o.out;
  Outcome json = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--json"}});
  EXPECT_EQ(json.status, 1);
  nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["consistent"], false);
  EXPECT_EQ(doc["balanced"], false);
  EXPECT_EQ(doc["verdict"], "not consistent, not balanced");
  EXPECT_EQ(doc["problems"][0],
            "particle 3 item 5 holds 1e+300, too large for the checks, which square it (they take "
            "values up to 1e+150)");
  // The forecast and the exports say why they do not run in the same words: not that the
  // values are not numbers.
  Outcome more = dir.run({.program = RINGINSPECT_EXE,
                          .args = test_support::words("snap.dat --forecast 1 --export lammps out --export xyz s.xyz")});
  EXPECT_EQ(more.status, 2);
  const char* words = "the snapshot holds values that are not finite numbers or too large to work with";
  EXPECT_TRUE(has(more.out, std::string("forecast: not run: ") + words)) << more.out;
  EXPECT_TRUE(has(more.err, std::string("cannot export lammps out: ") + words)) << more.err;
  EXPECT_TRUE(has(more.err, std::string("cannot export xyz s.xyz: ") + words)) << more.err;
}

// A balanced ring at any scale is checked as balanced, but the integrations form the forces
// through the cube of the distance, which overflows beyond about 5.6e102 (at a radius of 2e120
// the forces vanished and the forecast saw a circle drift off with its energy "kept to 0"), and
// a mass near the smallest double makes any acceleration infinite. Beyond the bounds the check
// warns, and the forecast and the LAMMPS export refuse, naming the value; within them the same
// ring, scaled, is forecast and exported.
TEST(Robustness, ScalesTheIntegrationsCannotTakeAreRefused) {
  struct Case {
    const char* name;
    std::string text;
    int status;           // of the check
    const char* beyond;   // what the warning and the export name; empty: within the bounds
  };
  const Case cases[] = {
      {"far", fixture::snapshot_text(fixture::ring_snapshot({.radius = 2e120, .tilt = 0.3})), 0,
       "stands 2e+120 lU from the central body, beyond 1e+90: the cube of the distance, "
       "through which integrators form the forces, overflows there"},
      {"near", fixture::snapshot_text(fixture::ring_snapshot({.radius = 2e-100, .tilt = 0.3})), 0,
       "stands 2e-100 lU from the central body, nearer than 1e-90"},
      // A mass of 1e-310 (a subnormal double) for particle 2: the masses no longer add up to 1.
      {"light", with_token(ring_text(0.3), 25 + 16 + 1, "1.0E-310"), 1,
       "particle 2 has the mass 1e-310, below 1e-100: its acceleration, force over mass, overflows"},
      {"within", fixture::snapshot_text(fixture::ring_snapshot({.radius = 2e80, .tilt = 0.3})), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder dir;
    dir.write("snap.dat", c.text);
    Outcome o = dir.run({.program = RINGINSPECT_EXE,
                         .args = test_support::words("snap.dat --forecast 8 --export lammps out")});
    const bool within = std::string(c.beyond).empty();
    EXPECT_EQ(o.status, within ? c.status : 2) << o.out << o.err;
    EXPECT_TRUE(has(o.out, c.status == 0 ? "\nresult: consistent and balanced\n" : "\nresult: NOT CONSISTENT"))
        << o.out;
    if (within) {
      EXPECT_TRUE(has(o.out, "\nforecast: 8 orbits of circle 1 (t = 0 .. ")) << o.out;
      EXPECT_FALSE(has(o.out, "forecast: not run")) << o.out;
      EXPECT_TRUE(has(o.out, "\nlammps: out/in.ring out/ring.data\n")) << o.out;
      continue;
    }
    EXPECT_TRUE(has(o.out, std::string("  warning: particle ")) && has(o.out, c.beyond)) << o.out;
    EXPECT_TRUE(has(o.out, "\nforecast: not run: the snapshot's distances or masses lie beyond")) << o.out;
    EXPECT_TRUE(has(o.err, "ringinspect: cannot export lammps out: particle ") && has(o.err, c.beyond)) << o.err;
    EXPECT_FALSE(dir.exists("out/ring.data"));
  }
}

TEST(Robustness, NaNInTheHeaderFailsOnTheCommandLine) {
  RunFolder dir;
  dir.write("snap.dat", with_token(ring_text(0.3), 2, kNaN));
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat"}});
  EXPECT_EQ(o.status, 1) << o.out;
  EXPECT_TRUE(has(o.out, "PROBLEM: header item 2 on line 1 holds NaN, not a finite number\n")) << o.out;
  EXPECT_TRUE(has(o.out, "result: NOT CONSISTENT"));
}

// The header's count is checked against the size of the file before any memory is taken.
TEST(Robustness, ACountTheFileCannotHoldIsRefused) {
  RunFolder dir;
  std::string text = with_token(ring_text(0.3), 20, "20000000");
  dir.write("snap.dat", text);
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat"}});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "ringinspect: snap.dat line 7: header item 20: the particle count 20000000 is "
                   "more than a file of " + std::to_string(text.size()) +
                   " bytes can hold (at most " + std::to_string(text.size() / 48) +
                   " particle records)\n");
}

// A file large enough for the count (sparse: it takes no disk) under an address-space limit:
// the memory that cannot be had is a message and exit status 2, not an abort.
TEST(Robustness, TwentyMillionParticlesUnderAMemoryLimit) {
  SKIP_WHERE_ADDRESS_LIMITS_FAIL();
  RunFolder dir;
  std::string text = with_token(ring_text(0.3), 20, "20000000");
  std::size_t headerEnd = 0;
  for (int line = 0; line < 8; ++line) headerEnd = text.find('\n', headerEnd) + 1;
  dir.write("big.snap", text.substr(0, headerEnd));
  fs::resize_file(dir.path() / "big.snap", 20'000'000ull * 480);
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"big.snap"}, .limits = {.address_space = 1ull << 30}});
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_EQ(o.err, "ringinspect: big.snap line 7: not enough memory for the 20000000 particles "
                   "that header item 20 counts\n");
}

TEST(Robustness, DevicesAndBinaryFilesAreRefusedAtOnce) {
  RunFolder dir;
  Outcome zero = dir.run({.program = RINGINSPECT_EXE, .args = {"/dev/zero"}});
  EXPECT_EQ(zero.status, 2);
  EXPECT_EQ(zero.err, "ringinspect: /dev/zero line 1: the line holds a NUL byte: this is not a text file\n");

  dir.write("long.snap", ring_text(0.3).substr(0, 40) + std::string(70000, '7') + "\r\n");
  Outcome longLine = dir.run({.program = RINGINSPECT_EXE, .args = {"long.snap"}});
  EXPECT_EQ(longLine.status, 2);
  EXPECT_EQ(longLine.err, "ringinspect: long.snap line 1: the line is longer than 65536 characters: "
                          "this is not a snapshot\n");

  Outcome folder = dir.run({.program = RINGINSPECT_EXE, .args = {"."}});
  EXPECT_EQ(folder.status, 2);
  EXPECT_EQ(folder.err, "ringinspect: .: this is a folder, not a file\n");
}

// Everything a pipe holds once its writer has closed it.
std::string drain(int fd) {
  std::string text;
  char chunk[4096];
  for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
}

// Its own output is never read as the snapshot, by whatever name: with standard output a pipe,
// `ringinspect /dev/stdout | cat` would read the pipe it writes and wait for ever. Such a name
// is refused at once (status 2, and the JSON document says the snapshot is unreadable).
TEST(Robustness, ItsOwnOutputIsNeverReadAsTheSnapshot) {
  RunFolder dir;
  struct Case {
    const char* name;
    int stream;  // the stream that is a pipe the test reads
  };
  const Case cases[] = {{"/dev/stdout", 1},
                        {"/dev/fd/1", 1},
                        {"/proc/self/fd/1", 1},
                        {"/dev/stderr", 2},
                        {"/dev/fd/2", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const int stream = c.stream, into = ends[1];
    test_support::Spawned run(dir.path(), {.program = RINGINSPECT_EXE,
                                           .args = {c.name, "--json"},
                                           .in_child = [stream, into] { ::dup2(into, stream); }});
    ::close(ends[1]);
    const bool ended = run.wait_for([&] { return run.ended(); });
    if (!ended) run.signal(SIGKILL);
    const Outcome out = run.wait();
    const std::string piped = drain(ends[0]);
    ::close(ends[0]);
    ASSERT_TRUE(ended) << "it waits";
    EXPECT_EQ(out.status, 2);
    const std::string said = "ringinspect: " + std::string(c.name) +
                             ": it is this program's own standard " +
                             (c.stream == 1 ? "output" : "error") +
                             ": a program that reads what it writes waits for ever\n";
    EXPECT_EQ(c.stream == 1 ? out.err : piped, said);
    EXPECT_EQ(nlohmann::json::parse(c.stream == 1 ? piped : out.out)["readable"], false);
  }
}

// A snapshot from a pipe or a FIFO is read as it comes and says what the same file says: the
// shell's <(gunzip -c ring.snap.gz) hands ringinspect a pipe by a name such as /dev/fd/63, and
// a FIFO is opened once its writer comes. One whose writer never comes is waited for as any
// reader waits, and Ctrl-C ends the wait as it ends the program (130 to the shell).
TEST(Robustness, ASnapshotFromAPipeOrAFifoIsReadAsItComes) {
  RunFolder dir;
  const std::string text = ring_text(0.3);
  dir.write("ring.snap", text);
  const auto report = [](const Outcome& o) {
    nlohmann::json doc = nlohmann::json::parse(o.out);
    doc.erase("snapshot");  // the name it was given
    return doc;
  };
  const Outcome file = dir.run({.program = RINGINSPECT_EXE, .args = {"ring.snap", "--json"}});
  ASSERT_EQ(file.status, 0) << file.err;

  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ASSERT_LT(text.size(), 4096u);  // the pipe holds it all before the program runs
  ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(ends[1]);
  const int from = ends[0];
  const Outcome piped =
      dir.run({.program = RINGINSPECT_EXE, .args = {"/dev/fd/5", "--json"}, .in_child = [from] {
                 ::dup2(from, 5);
               }});
  ::close(ends[0]);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(report(piped), report(file));

  const std::string fifo = (dir.path() / "fifo.snap").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  {
    test_support::Spawned run(dir.path(),
                              {.program = RINGINSPECT_EXE, .args = {"fifo.snap", "--json"}});
    // The writer comes once the program has the FIFO open for reading (before, its open fails).
    int writer = -1;
    ASSERT_TRUE(run.wait_for([&] {
      writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      return writer >= 0 || run.ended();
    }));
    ASSERT_GE(writer, 0) << "the program ended without opening the FIFO";
    ::fcntl(writer, F_SETFL, 0);
    EXPECT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(writer);
    const Outcome out = run.wait();
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(report(out), report(file));
  }
  {
    test_support::Spawned run(dir.path(), {.program = RINGINSPECT_EXE, .args = {"fifo.snap"}});
    ASSERT_TRUE(run.wait_for([&] { return run.waits_in_open() || run.ended(); }));
    ASSERT_FALSE(run.ended()) << "the program did not wait for the FIFO's writer";
    run.signal(SIGINT);
    const Outcome out = run.wait();
    EXPECT_EQ(out.signal, SIGINT);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(test_support::names_in(dir.path()),
              (std::vector<std::string>{"fifo.snap", "ring.snap"}));
  }
}

// A file that cannot be opened or read says why: the system's reason, and never "the file
// ends" for a device that failed; lines that end in CR alone are named as such.
TEST(Robustness, OpenAndReadFailuresSayWhy) {
  RunFolder dir;
  fs::create_symlink("loop", dir.path() / "loop");
  std::string crOnly;
  for (char c : ring_text(0.3)) {
    if (c != '\n') crOnly += c;
  }
  dir.write("cr.snap", crOnly);
  struct Case {
    const char* args;
    const char* err;
  } cases[] = {
      {"/proc/self/mem", "ringinspect: /proc/self/mem: cannot read the file: Input/output error\n"},
      {"loop", "ringinspect: loop: cannot open the file: Too many levels of symbolic links\n"},
      {"cr.snap",
       "ringinspect: cr.snap line 1: a carriage return stands inside the line: the file's lines "
       "end in CR alone; save it with LF or CR LF line ends\n"},
  };
  for (const Case& c : cases) {
    Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = test_support::words(c.args)});
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_EQ(o.err, c.err);
  }
}

// Control characters in names and items reach the terminal escaped (a name holding the
// sequence that sets a terminal's title sets nothing); the JSON document keeps the name as
// given, its control characters escaped as JSON escapes them.
TEST(Robustness, ControlCharactersAreShownEscaped) {
  RunFolder dir;
  const std::string name = "t\x1B]0;owned\x07.snap";
  dir.write(name, ring_text(0.3));
  dir.write("bad.snap", with_token(ring_text(0.3), 30, "1.0\x1B[2J"));

  Outcome table = dir.run({.program = RINGINSPECT_EXE, .args = {name, "--svg", "no/\x1B[1m.svg"}});
  EXPECT_EQ(table.status, 2);
  EXPECT_EQ(table.out.substr(0, table.out.find('\n') + 1),
            "ringinspect: t\\x1B]0;owned\\x07.snap\n");
  EXPECT_TRUE(has(table.err, "ringinspect: cannot write no/\\x1B[1m.svg: ")) << table.err;
  EXPECT_EQ(table.out.find('\x1B'), std::string::npos);
  EXPECT_EQ(table.err.find('\x1B'), std::string::npos);

  Outcome json = dir.run({.program = RINGINSPECT_EXE, .args = {name, "--json"}});
  EXPECT_EQ(json.status, 0);
  EXPECT_TRUE(has(json.out, "\"snapshot\": \"t\\u001b]0;owned\\u0007.snap\"")) << json.out;
  EXPECT_EQ(nlohmann::json::parse(json.out)["snapshot"], name);

  Outcome bad = dir.run({.program = RINGINSPECT_EXE, .args = {"bad.snap"}});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(has(bad.err, "expected a real, found '1.0\\x1B[2J'")) << bad.err;
  EXPECT_EQ(bad.err.find('\x1B'), std::string::npos);
}

// A Latin-1 name: the picture and the JSON document are still valid UTF-8, the name's odd
// byte replaced.
// Bytes that are not UTF-8 and noncharacters (U+FFFE, which XML forbids, and U+FDD0, which the
// text layout of PNG and PDF refuses) become U+FFFD in every picture, the forecast's too.
TEST(Robustness, ANameThatIsNotUtf8GivesValidPicturesAndJson) {
  struct Case {
    const char* name;
    const char* json;
  };
  for (const Case& c : {Case{"caf\xE9.snap", "caf\xEF\xBF\xBD.snap"},
                        Case{"n\xEF\xBF\xBE\xEF\xB7\x90.snap", "n\xEF\xBF\xBE\xEF\xB7\x90.snap"}}) {
    RunFolder dir;
    dir.write(c.name, ring_text(0.3));
    Outcome o = dir.run({.program = RINGINSPECT_EXE,
                         .args = {c.name, "--svg", "pic.svg", "--plot", "pic.pdf", "--json", "--forecast", "0.2",
                                  "--forecast-plot", "forecast.png"}});
    ASSERT_EQ(o.status, 0) << o.err;
    nlohmann::json doc = nlohmann::json::parse(o.out);
    EXPECT_EQ(doc["snapshot"], c.json);
    xml_check::Summary svg = xml_check::parse(dir.read("pic.svg"));
    EXPECT_TRUE(svg.wellFormed) << svg.error;
    EXPECT_TRUE(has(dir.read("pic.svg"), "\xEF\xBF\xBD.snap"));
    EXPECT_EQ(dir.read("pic.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(dir.read("forecast.png").substr(1, 3), "PNG");
  }
}

TEST(Robustness, OutputsThatNameTheSnapshotAreRefused) {
  RunFolder dir;
  const std::string text = ring_text(0.3);
  dir.write("snap.dat", text);
  fs::create_hard_link(dir.path() / "snap.dat", dir.path() / "hard.svg");
  fs::create_symlink("snap.dat", dir.path() / "soft.png");
  fs::create_directory(dir.path() / "sub");
  struct Case {
    const char* args;
    const char* err;
  } cases[] = {
      {"snap.dat --svg snap.dat", "ringinspect: --svg snap.dat names the snapshot being read; it would be overwritten\n"},
      {"snap.dat --svg ./hard.svg", "ringinspect: --svg ./hard.svg names the snapshot being read; it would be overwritten\n"},
      {"snap.dat --plot soft.png", "ringinspect: --plot soft.png names the snapshot being read; it would be overwritten\n"},
      {"snap.dat --svg a.svg --plot a.svg", "ringinspect: --svg and --plot name the same file\n"},
      // Not there yet, named two ways.
      {"snap.dat --svg a.svg --plot ./a.svg", "ringinspect: --svg and --plot name the same file\n"},
      {"snap.dat --svg sub/../a.svg --plot a.svg",
       "ringinspect: --svg and --plot name the same file\n"},
  };
  for (const Case& c : cases) {
    Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = test_support::words(c.args)});
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_EQ(o.out, "") << c.args;
    EXPECT_EQ(o.err, c.err) << c.args;
  }
  Outcome appended = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--json"}, .append_output_to = "snap.dat"});
  EXPECT_EQ(appended.status, 2);
  EXPECT_EQ(appended.err, "ringinspect: standard output is the snapshot being read\n");
  EXPECT_EQ(dir.read("snap.dat"), text);
  EXPECT_FALSE(dir.exists("a.svg"));
}

// No two outputs land in one file, however they are named: the same name or a link to it, a
// hard link, a path through a link to the folder, a file inside the export's folder that the
// export writes, or the file standard output goes to. Nothing is read or written then.
TEST(Robustness, OutputsThatNameOneFileAreRefused) {
  RunFolder dir;
  dir.write("snap.dat", ring_text(0.3));
  fs::create_directory(dir.path() / "linked");
  dir.write("linked/in.ring", "the older script");
  fs::create_symlink("in.ring", dir.path() / "linked" / "ring.data");
  fs::create_directory(dir.path() / "hard");
  dir.write("hard/ring.data", "the older data");
  fs::create_hard_link(dir.path() / "hard" / "ring.data", dir.path() / "hard" / "in.ring");
  fs::create_directory(dir.path() / "sub");
  fs::create_directory_symlink("sub", dir.path() / "via");
  dir.write("taken.svg", "an older picture");
  fs::create_hard_link(dir.path() / "taken.svg", dir.path() / "other.xyz");
  struct Case {
    const char* args;
    const char* err;
  } cases[] = {
      {"snap.dat --export xyz q.svg --plot q.svg", "--plot and --export xyz name the same file"},
      {"snap.dat --export xyz q2.svg --forecast-plot q2.svg", "--forecast-plot and --export xyz name the same file"},
      {"snap.dat --export lammps ex --export xyz ex/ring.data",
       "--export lammps (ex/ring.data) and --export xyz name the same file"},
      {"snap.dat --export lammps ex --svg ex/./in.ring", "--svg and --export lammps (ex/in.ring) name the same file"},
      {"snap.dat --export lammps linked",
       "--export lammps (linked/in.ring) and --export lammps (linked/ring.data) name the same file"},
      {"snap.dat --export lammps hard",
       "--export lammps (hard/in.ring) and --export lammps (hard/ring.data) name the same file"},
      {"snap.dat --plot via/p.png --forecast-plot sub/p.png", "--plot and --forecast-plot name the same file"},
      {"snap.dat --svg taken.svg --export xyz other.xyz", "--svg and --export xyz name the same file"},
  };
  for (const Case& c : cases) {
    Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = test_support::words(c.args)});
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_EQ(o.out, "") << c.args;
    EXPECT_EQ(o.err, std::string("ringinspect: ") + c.err + "\n") << c.args;
  }
  Outcome into = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--svg", "taken.svg"},
                          .append_output_to = "taken.svg"});
  EXPECT_EQ(into.status, 2);
  EXPECT_EQ(into.err, "ringinspect: standard output and --svg name the same file\n");
  EXPECT_EQ(dir.read("taken.svg"), "an older picture");
  EXPECT_EQ(dir.read("linked/in.ring"), "the older script");
  EXPECT_EQ(dir.read("hard/in.ring"), "the older data");
  for (const char* made : {"q.svg", "q2.svg", "ex", "sub/p.png"}) EXPECT_FALSE(dir.exists(made)) << made;
}

// Under a file-size limit the picture cannot be finished: it is reported, nothing is left
// behind, and an older picture of the same name stays as it was.
TEST(Robustness, APictureThatCannotBeFinishedLeavesNothing) {
  RunFolder dir;
  dir.write("snap.dat", ring_text(0.3));
  dir.write("old.svg", "an older picture");
  Outcome o = dir.run({.program = RINGINSPECT_EXE,
                        .args = {"snap.dat", "--plot", "new.png", "--svg", "old.svg"},
                        .limits = {.file_size = 4096}});
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(has(o.out, "result: consistent and balanced\n")) << o.out;
  EXPECT_FALSE(has(o.out, "picture:"));
  EXPECT_EQ(o.err,
            "ringinspect: cannot write old.svg: File too large (nothing was left in its place)\n"
            "ringinspect: cannot write new.png: File too large (nothing was left in its place)\n");
  EXPECT_FALSE(dir.exists("new.png"));
  EXPECT_EQ(dir.read("old.svg"), "an older picture");
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{"snap.dat", "old.svg"}));
}

}  // namespace
