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

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(New, WithoutOptionsTheFieldsAreThoseOfTheBundledDefaultExample) {
  RunFolder dir;
  const test_support::Outcome out = companion::ringmodel(dir, {"new"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "ringmodel new: wrote KoVaLmp2.dat: 2 circles of 3 charges, nA = 12, computed radii, "
                     "alternating start phases, snapshot ring2x3.snap\n");
  const std::vector<std::string> written = lines_of(dir.read("KoVaLmp2.dat"));
  const std::vector<std::string> bundled = lines_of(test_support::read_file(companion::example("default") / "KoVaLmp2.dat"));
  ASSERT_EQ(written.size(), 21u);
  ASSERT_EQ(bundled.size(), 21u);
  for (std::size_t i = 0; i < 21; ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    const bool at_column_3 = i == 3 || i == 10;
    EXPECT_EQ(written[i].substr(at_column_3 ? 0 : 58, at_column_3 ? 12 : 14),
              bundled[i].substr(at_column_3 ? 0 : 58, at_column_3 ? 12 : 14));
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
    if (m.radii != nullptr) dir.write("ring3x4.rad", m.radii);
    const test_support::Outcome made = companion::ringmodel(dir, test_support::words(std::string("new ") + m.options));
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const test_support::Outcome checked = companion::ringmodel(dir, {"check"});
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
  ASSERT_EQ(companion::ringmodel(dir, {"new", "--tilt", "-0.123456", "--time-unit", "2.5D-17", "--coupling", "1.1126500e-19"}).status, 0);
  const std::vector<std::string> lines = lines_of(dir.read("KoVaLmp2.dat"));
  EXPECT_EQ(lines[17].substr(59), "  -0.123456");  // six digits and a sign: only the plain form fits
  EXPECT_EQ(lines[9].substr(59), "2.50000D-17");
  EXPECT_EQ(lines[8].substr(59), "1.11265D-19");
  const test_support::Outcome checked = companion::ringmodel(dir, {"check"});
  EXPECT_TRUE(has(checked.out, "  18  tilt      60-70  \"  -0.123456\"     -0.123456")) << checked.out;
}

TEST(New, AValueItsFieldCannotHoldIsRefusedWithWhatWouldBeRead) {
  struct Refusal {
    const char* options;
    std::string message;
  };
  const Refusal refusals[] = {
      {"--proton-mass 1.672621923e-27",
       "ringmodel new: --proton-mass: record 5 (mP) holds 11 columns (60-70): the closest text that fits, "
       "1.67262D-27, reads as 1.67262e-27, not 1.672621923e-27. Give a value of at most 6 significant digits\n"},
      {"--snapshot ring100x100.snap",
       "ringmodel new: --snapshot: record 20 (snapFile) holds 12 characters (columns 60-71): ringinit would read "
       "\"ring100x100.\" instead. Use a name of at most 12 characters, or leave the record blank (an empty name) and "
       "give the name as ringinit's command-line argument\n"},
      {"--circles 100 --charges 100", "ringmodel new: --snapshot"},  // never: the default name gets shorter
      {"--circles two", "--circles: value 'two' is not a whole number from 1 to 2147483647\n"},
      {"--tilt 1x", "--tilt: value '1x' is not a finite number\n"},
      {"--phases random", "--phases: random not in {alternate,zero,file}\n"},
      {"--circles 50000 --charges 50000", "--circles 50000 --charges 50000: 2500000001 particles are more than a "
                                          "32-bit count can number\n"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.options);
    RunFolder dir;
    const test_support::Outcome out = companion::ringmodel(dir, test_support::words(std::string("new ") + r.options));
    if (std::string(r.options) == "--circles 100 --charges 100") {
      EXPECT_EQ(out.status, 0) << out.err;
      EXPECT_TRUE(has(dir.read("KoVaLmp2.dat"), "ring.snap   \r\n"));
      continue;
    }
    EXPECT_EQ(out.status, 2);
    EXPECT_TRUE(has(out.err, r.message)) << out.err;
    EXPECT_FALSE(dir.exists("KoVaLmp2.dat"));
  }
}

TEST(New, AnExistingFileIsReplacedOnlyWithForce) {
  RunFolder dir;
  dir.write("KoVaLmp2.dat", "mine");
  const test_support::Outcome refused = companion::ringmodel(dir, {"new", "--circles", "4"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "ringmodel new: KoVaLmp2.dat exists; give --force to replace it\n");
  EXPECT_EQ(dir.read("KoVaLmp2.dat"), "mine");
  EXPECT_EQ(companion::ringmodel(dir, {"new", "--circles", "4", "--force"}).status, 0);
  EXPECT_TRUE(has(dir.read("KoVaLmp2.dat"), "Number of circles nC"));
  EXPECT_EQ(companion::ringmodel(dir, {"new", "-o", "other.dat"}).status, 0);
  EXPECT_TRUE(dir.exists("other.dat"));
}

TEST(New, ValuesFarFromThePhysicalOnesAreWrittenWithAWarning) {
  RunFolder dir;
  const test_support::Outcome out = companion::ringmodel(dir, {"new", "--electron-mass", "9.10938e-28", "--nucleons", "3"});
  EXPECT_EQ(out.status, 1);
  EXPECT_TRUE(has(out.out, "warning: record 3 (nA), columns 60-71: nA = 3 is below nZ = nC * nQ = 6")) << out.out;
  EXPECT_TRUE(has(out.out, "warning: record 6 (mE), columns 60-70: 9.10938e-28 kg is 1e+03 times the electron mass"))
      << out.out;
  EXPECT_TRUE(dir.exists("KoVaLmp2.dat"));
}

}  // namespace
