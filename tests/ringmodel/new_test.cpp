// `ringmodel new`: a parameter file whose every value ringinit reads back unchanged, that the
// check finds clean and that gives a balanced snapshot; values a field cannot hold are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ringmodel/companion.hpp"

namespace {

using companion::has;
using test_support::RunFolder;

// Splits a file into its records so that lines[i] is record i + 1. A line end at the very end of
// the text adds no empty record, so a file of 21 ended records gives exactly 21 entries.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The parameter file that `new` writes ends its records with CR LF, and getline removes only
    // the LF. A CR left behind would make every comparison of substr(59) with a field's text fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Compares the fields only, not the labels beside them, so the bundled example may word its
// records differently.
TEST(New, WithoutOptionsTheFieldsAreThoseOfTheBundledDefaultExample) {
  RunFolder dir;
  const test_support::Outcome out = companion::ringmodel(dir, {"new"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "ringmodel new: wrote KoVaLmp2.dat: 2 circles of 3 charges, nA = 12, computed radii, "
                     "alternating start phases, snapshot ring2x3.snap\n");
  // Covers the singular wording and the default nA, which is twice the number of charges: 2 * 2 *
  // 3 = 12 above and 2 * 1 * 1 = 2 here. It goes to one.dat because KoVaLmp2.dat, compared below,
  // already exists and would not be replaced without --force.
  const test_support::Outcome one = companion::ringmodel(dir, {"new", "--circles", "1", "--charges", "1", "-o", "one.dat"});
  EXPECT_TRUE(has(one.out, ": 1 circle of 1 charge, nA = 2,")) << one.out;
  const std::vector<std::string> written = lines_of(dir.read("KoVaLmp2.dat"));
  const std::vector<std::string> bundled = lines_of(test_support::read_file(companion::example("default") / "KoVaLmp2.dat"));
  // Both counts are asserted because the loop indexes the two lists up to 20 without further
  // checks.
  ASSERT_EQ(written.size(), 21u);
  ASSERT_EQ(bundled.size(), 21u);
  for (std::size_t i = 0; i < 21; ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    // Records 4 and 11 are compared in columns 1-12, the others in columns 59-72, which take in
    // the blank before the field and the 12 columns from 60 on.
    const bool at_column_3 = i == 3 || i == 10;
    EXPECT_EQ(written[i].substr(at_column_3 ? 0 : 58, at_column_3 ? 12 : 14),
              bundled[i].substr(at_column_3 ? 0 : 58, at_column_3 ? 12 : 14));
    // The column next to the field must be blank: column 13, after the field, in records 4 and 11,
    // and column 59, before it, in the others.
    EXPECT_EQ(written[i][at_column_3 ? 12 : 58], ' ') << "nothing touches the field";
  }
}

// Each model: new, check (clean), ringinit (a snapshot), ringinspect (consistent and balanced).
TEST(New, ThenRingInitGivesABalancedSnapshot) {
  struct Model {
    const char* options;
    const char* snapshot;
    const char* radii;  // a radii file the options name
  };
  // The first, second and fourth models name no snapshot and expect the default name made of the
  // counts, ring1x5.snap for 1 circle of 5 charges. The second changes the time unit and the ratio
  // together: 6.07932 * 2.5e-17 s = 1.51983e-16 s, the reference period that the time unit test
  // below works with.
  const Model models[] = {
      {"--circles 1 --charges 5", "ring1x5.snap", nullptr},
      {"--circles 2 --charges 3 --phases zero --tilt -0.123456 --time-unit 2.5e-17 --time-ratio 6.07932",
       "ring2x3.snap", nullptr},
      {"--circles 2 --charges 4 --radius-step 1.5 --nucleons 20 --snapshot s.snap --header 7 --trailer -3", "s.snap",
       nullptr},
      {"--circles 3 --charges 4 --radii ring3x4.rad", "ring3x4.snap", "1 1.0\n2 3.0\n3 6.0\n"},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.options);
    RunFolder dir;
    // The radii file is in the folder before the first command, with one line per circle: its
    // number and its radius.
    if (m.radii != nullptr) dir.write("ring3x4.rad", m.radii);
    const test_support::Outcome made = companion::ringmodel(dir, test_support::words(std::string("new ") + m.options));
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const test_support::Outcome checked = companion::ringmodel(dir, {"check"});
    // Only expected, not asserted, since ringinit can still run after a failed check. The statuses
    // of `new` and ringinit are asserted, because the next steps read the files they write.
    EXPECT_EQ(checked.status, 0) << checked.out;
    const test_support::Outcome ran = companion::ringinit(dir);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "");
    const test_support::Outcome inspected = companion::ringinspect(dir, {m.snapshot});
    EXPECT_EQ(inspected.status, 0) << inspected.out << inspected.err;
  }
}

TEST(New, ValuesReadBackExactlyAsGiven) {
  RunFolder dir;
  // The inputs vary in form: a plain decimal, a D exponent, and trailing zeros that bring the
  // coupling to eight digits, of which six carry its value and fit the field.
  ASSERT_EQ(companion::ringmodel(dir, {"new", "--tilt", "-0.123456", "--time-unit", "2.5D-17", "--coupling", "1.1126500e-19"}).status, 0);
  const std::vector<std::string> lines = lines_of(dir.read("KoVaLmp2.dat"));
  // With an exponent the value would be -1.23456D-01, 12 characters, one more than columns 60-70
  // hold.
  EXPECT_EQ(lines[17].substr(59), "  -0.123456");  // six digits and a sign: only the plain form fits
  EXPECT_EQ(lines[9].substr(59), "2.50000D-17");
  EXPECT_EQ(lines[8].substr(59), "1.11265D-19");
  // The check prints the field's text in quotes and then the number it read from it, so this line
  // covers both the writing and the reading of record 18.
  const test_support::Outcome checked = companion::ringmodel(dir, {"check"});
  EXPECT_TRUE(has(checked.out, "  18  tilt      60-70  \"  -0.123456\"     -0.123456")) << checked.out;
}

TEST(New, AValueItsFieldCannotHoldIsRefusedWithWhatWouldBeRead) {
  struct Refusal {
    std::vector<std::string> options;
    std::string message;
  };
  const Refusal refusals[] = {
      {{"--proton-mass", "1.672621923e-27"},
       "ringmodel new: --proton-mass: record 5 (mP) holds 11 columns (60-70): the closest text that fits, "
       "1.67262D-27, reads as 1.67262e-27, not 1.672621923e-27. Give a value of at most 6 significant digits\n"},
      // Values that make every run fail, and values a double cannot hold.
      {{"--radius-step", "0"}, "ringmodel new: --radius-step: value '0' is not a positive finite number\n"},
      {{"--radius-step", "-1"}, "ringmodel new: --radius-step: value '-1' is not a positive finite number\n"},
      {{"--time-ratio", "0"}, "ringmodel new: --time-ratio: value '0' is not a positive finite number\n"},
      {{"--time-unit", "0"}, "ringmodel new: --time-unit: value '0' is not a time unit: ringinit divides by tU"},
      {{"--time-unit", "-0", "--time-ratio", "1.0"}, "ringmodel new: --time-unit: value '-0' is not a time unit"},
      // The ratio that keeps the period 1.51983e-16 s at a time unit of 1e308 s is below the
      // smallest double.
      {{"--time-unit", "1e308"},
       "ringmodel new: --time-unit 1e308 without --time-ratio: tR = 1.51983e-16 s / tU, "
       "which keeps the reference period, is 0 in a double; give --time-ratio as well\n"},
      {{"--radius-step", "1e-400"}, "--radius-step: value '1e-400' is not a number a double can hold (it is too small"},
      {{"--radius-step", "1e309"}, "--radius-step: value '1e309' is not a finite number\n"},
      {{"--nucleons", ""}, "ringmodel new: --nucleons: the value is empty"},
      // A line end in a name would split its record.
      {{"--snapshot", "nl\n.snap"}, "ringmodel new: --snapshot: the name \"nl\\x0A.snap\" holds a control character"},
      // Outputs of the run that name an input, and snapshots ringinit cannot create.
      {{"--snapshot", "KoVaLmp2.dat"}, "the snapshot file \"KoVaLmp2.dat\" is the parameter file"},
      {{"--radii", "ErKoLmVa.dat"}, "the radii file \"ErKoLmVa.dat\" is the report file"},
      {{"--snapshot", "."}, "the snapshot file \".\" is a folder"},
      // The files every run has, whichever start phases it takes.
      {{"--radii", "KoVaLmp2.dat"},
       "ringmodel new: record 14 (radFile), columns 60-71: the radii file "
       "\"KoVaLmp2.dat\" is the parameter file, a file of every run. Give it a name of its "
       "own; nothing written\n"},
      {{"--radii", "./KoVaCfi1.dat", "--phases", "file"}, "the radii file \"./KoVaCfi1.dat\" is the phase output file"},
      {{"--radii", "KoVaCfi0.dat"}, "the radii file \"KoVaCfi0.dat\" is the phase input file"},
      {{"--snapshot", "KoVaCfi0.dat"}, "the snapshot file \"KoVaCfi0.dat\" is the phase input file"},
      {{"--snapshot", "KoVaCfi1.dat", "--phases", "file"},
       "the snapshot file \"KoVaCfi1.dat\" is the phase output file"},
      {{"--circles", "100", "--charges", "100"}, "ringmodel new: --snapshot"},  // never: the default name gets shorter
      {{"--circles", "two"}, "--circles: value 'two' is not a whole number from 1 to 2147483647\n"},
      {{"--tilt", "1x"}, "--tilt: value '1x' is not a finite number\n"},
      {{"--phases", "random"}, "--phases: random not in {alternate,zero,file}\n"},
      {{"--circles", "50000", "--charges", "50000"},
       "--circles 50000 --charges 50000: 2500000001 particles are more than a "
       "32-bit count can number\n"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(testing::PrintToString(r.options));
    RunFolder dir;
    companion::Args args = {"new"};
    args.insert(args.end(), r.options.begin(), r.options.end());
    const test_support::Outcome out = companion::ringmodel(dir, args);
    if (r.options == companion::Args{"--circles", "100", "--charges", "100"}) {
      EXPECT_EQ(out.status, 0) << out.err;
      EXPECT_TRUE(has(dir.read("KoVaLmp2.dat"), "ring.snap   \r\n"));
      continue;
    }
    EXPECT_EQ(out.status, 2);
    EXPECT_TRUE(has(out.err, r.message)) << out.err;
    EXPECT_FALSE(dir.exists("KoVaLmp2.dat"));
  }
}

// A name longer than its record leaves the record blank and the command that supplies it is
// printed; ringinit run that way reads the radii and writes the snapshot under the long names.
TEST(New, ALongNameLeavesItsRecordBlankForRingInitsCommandLine) {
  RunFolder dir;
  // The radii file does not exist yet, and `new` still ends with 0. It is made further down,
  // before ringinit needs it.
  const test_support::Outcome made =
      companion::ringmodel(dir, test_support::words("new --radii my-long-radii-name.txt --snapshot my-long-snapshot-name.snap"));
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(has(made.out, "ringinit my-long-radii-name.txt my-long-snapshot-name.snap")) << made.out;
  const std::vector<std::string> lines = lines_of(dir.read("KoVaLmp2.dat"));
  // Record 13 keeps its 1, so the radii still come from a file although record 14, its name, is
  // blank. Record 20 is the blank snapshot name.
  EXPECT_EQ(lines[12].substr(59), "           1");
  EXPECT_EQ(lines[13].substr(59), std::string(12, ' '));
  EXPECT_EQ(lines[19].substr(59), std::string(12, ' '));
  // The counts must be those of the parameter file, here the defaults of `new`: 2 circles of 3
  // charges.
  ASSERT_EQ(companion::ringmodel(dir, test_support::words("radii --circles 2 --charges 3 -o my-long-radii-name.txt")).status, 0);
  const std::string radii = dir.read("my-long-radii-name.txt");
  const test_support::Outcome ran = companion::ringinit(dir, test_support::words("my-long-radii-name.txt my-long-snapshot-name.snap"));
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_TRUE(dir.exists("my-long-snapshot-name.snap"));
  // The first name on ringinit's command line is an input, so its file must come out of the run
  // unchanged.
  EXPECT_EQ(dir.read("my-long-radii-name.txt"), radii);

  // An empty name keeps the radii read from a file, and says where its name comes from.
  const test_support::Outcome empty = companion::ringmodel(dir, {"new", "--radii", "", "-o", "empty.dat"});
  ASSERT_EQ(empty.status, 0) << empty.err;
  EXPECT_TRUE(has(empty.out, "radii from the file ringinit's command line names")) << empty.out;
  EXPECT_TRUE(has(empty.out, "ringinit RADII")) << empty.out;
  EXPECT_EQ(lines_of(dir.read("empty.dat"))[12].substr(59), "           1");
}

// tR counts the period in time units: a new time unit alone keeps the period, and so the ring.
// One circle of 2 charges about nZ = 2 turning once in tRef = 1.51983e-16 s has the radius
// r^3 = (nZ - 1/4) e^2 / (4 pi eps0) tRef^2 / (4 pi^2 mE): 6.377e-11 m = 1.205 a0.
TEST(New, ANewTimeUnitKeepsThePeriodAndTheRadius) {
  // Runs new, ringinit and ringinspect in a folder of its own for each call, so neither call needs
  // --force. Returns the radius of circle 1 in a0 together with what `new` printed.
  const auto radius_in_bohr = [](const std::string& options) {
    RunFolder dir;
    const test_support::Outcome made = companion::ringmodel(dir, test_support::words("new --circles 1 --charges 2 " + options));
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(companion::ringinit(dir).status, 0);
    const test_support::Outcome inspected = companion::ringinspect(dir, {"ring1x2.snap"});
    // The row of circle 1 in the table of physical values: radius [m], then radius [a0].
    const std::size_t table = inspected.out.find("radius [a0]");
    // An ASSERT cannot stand in a lambda that returns a value, so the code goes on after a
    // failure. Without the heading, the search for the line end also gives npos, npos + 1 wraps to
    // 0, and the row is read from the start of the output; the check of the circle number guards
    // against taking a wrong row.
    EXPECT_NE(table, std::string::npos) << inspected.out;
    std::istringstream row(inspected.out.substr(inspected.out.find('\n', table) + 1));
    int circle = 0;
    double metres = 0, bohr = 0;
    row >> circle >> metres >> bohr;
    EXPECT_EQ(circle, 1);
    return std::pair{bohr, made.out};
  };
  const auto [standard, ignored] = radius_in_bohr("");
  // Only the unit is given, so `new` must adapt tR itself: 1.51983e-16 s / 1e-15 s = 0.151983. A
  // tR left as it was would change the period, and the radius with it as the period to the power
  // 2/3.
  const auto [femto, said] = radius_in_bohr("--time-unit 1e-15");
  EXPECT_NEAR(standard, 1.205, 0.001);
  EXPECT_NEAR(femto, 1.205, 0.001);
  EXPECT_TRUE(has(said, "tR = 0.151983 keeps the reference period tR * tU at 1.51983e-16 s")) << said;
}

// Status 1 means written with warnings, unlike status 2, which refuses.
TEST(New, PhasesFromAFileThatIsNotThereAreWrittenWithAWarning) {
  RunFolder dir;
  const test_support::Outcome out = companion::ringmodel(dir, test_support::words("new --phases file"));
  EXPECT_EQ(out.status, 1);
  EXPECT_TRUE(has(out.out, "warning: record 16 (iPhsFile), columns 60-64: the phase input file KoVaCfi0.dat does not "
                           "exist")) << out.out;
  dir.write("KoVaCfi0.dat", "1 0.0\n2 0.5\n");
  // One phase line for each of the two default circles removes the warning. --force is needed
  // because the first call already wrote KoVaLmp2.dat.
  EXPECT_EQ(companion::ringmodel(dir, test_support::words("new --phases file --force")).status, 0);
}

TEST(New, AnExistingFileIsReplacedOnlyWithForce) {
  RunFolder dir;
  dir.write("KoVaLmp2.dat", "mine");
  // The options are valid in themselves, so the existing file is the only reason for the refusal.
  const test_support::Outcome refused = companion::ringmodel(dir, {"new", "--circles", "4"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "ringmodel new: KoVaLmp2.dat exists; give --force to replace it\n");
  EXPECT_EQ(dir.read("KoVaLmp2.dat"), "mine");
  EXPECT_EQ(companion::ringmodel(dir, {"new", "--circles", "4", "--force"}).status, 0);
  // The label shows that the old content, "mine", has given way to real records.
  EXPECT_TRUE(has(dir.read("KoVaLmp2.dat"), "Number of circles nC"));
  EXPECT_EQ(companion::ringmodel(dir, {"new", "-o", "other.dat"}).status, 0);
  EXPECT_TRUE(dir.exists("other.dat"));
}

TEST(New, ValuesFarFromThePhysicalOnesAreWrittenWithAWarning) {
  RunFolder dir;
  // Both values fit their fields and are therefore not refused. The default 2 circles of 3 charges
  // give nZ = 6, above the 3 nucleons, and 9.10938e-28 is the electron mass in grams, 1000 times
  // its value in kg.
  const test_support::Outcome out = companion::ringmodel(dir, {"new", "--electron-mass", "9.10938e-28", "--nucleons", "3"});
  EXPECT_EQ(out.status, 1);
  EXPECT_TRUE(has(out.out, "warning: record 3 (nA), columns 60-71: nA = 3 is below nZ = nC * nQ = 6")) << out.out;
  EXPECT_TRUE(has(out.out, "warning: record 6 (mE), columns 60-70: 9.10938e-28 kg is 1e+03 times the electron mass"))
      << out.out;
  EXPECT_TRUE(dir.exists("KoVaLmp2.dat"));
}

}  // namespace
