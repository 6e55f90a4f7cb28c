// The snapshot file: records, item order and item kinds, written through the record layer
// into a scratch folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "formats/snapshot.hpp"
#include "particles/particles.hpp"
#include "recio/units.hpp"
#include "support/files.hpp"
#include "support/hand_state.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::hand_state;
using test_support::one_ring;
using test_support::Rings;

// Runs the test inside a fresh folder, since units open their files by name.
class SnapshotFolder : public ::testing::Test {
 protected:
  // The process id and the test's name make the folder unique, so tests run in parallel by several
  // processes do not write into each other's files.
  void SetUp() override {
    // Taken before the change of folder below, since TearDown has no other way back.
    home_ = fs::current_path();
    folder_ = fs::temp_directory_path() /
              ("ringinit-snapshot-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would otherwise supply old files.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::current_path(folder_);
  }
  void TearDown() override {
    // The way back comes first, so the folder is no longer the working directory when it is
    // removed.
    fs::current_path(home_);
    fs::remove_all(folder_);
  }

  static std::string read_all(const std::string& name) { return test_support::read_file(name); }

  fs::path home_, folder_;
};

// Names are padded with blanks, so "one.snap" is followed by blanks up to the array's end;
// characters beyond that end are dropped.
model::Name12 name12(const std::string& s) {
  model::Name12 n;
  n.fill(' ');
  for (std::size_t i = 0; i < s.size() && i < n.size(); ++i) n[i] = s[i];
  return n;
}

// Splits at CR LF only. A text that ends with CR LF gives no empty last line, and a rest without a
// line end is marked, so comparisons of its length or text fail.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The blank-separated items of count lines, starting at index first. The index is not checked, so
// callers assert the number of lines beforehand.
std::vector<std::string> tokens(const std::vector<std::string>& lines, std::size_t first,
                                std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = first; i < first + count; ++i) {
    std::istringstream in(lines[i]);
    for (std::string t; in >> t;) out.push_back(t);
  }
  return out;
}

// A real is written with a decimal point even when it is zero, an integer without one:
// "0.000000000000000E+000" against "0".
bool is_integer_item(const std::string& t) { return t.find('.') == std::string::npos; }

TEST_F(SnapshotFolder, RecordsCarryTheirItemsInOrderAndKind) {
  Rings r = one_ring(2, 3.141592653589793, 0.1);
  model::ModelState s = hand_state(r);
  s.par.snapFile = name12("one.snap");
  s.par.hdrValue = 2.5;
  s.par.kD = 1.25;
  s.par.trlValue = 7;
  s.vInv = 4.0;
  particles::build_particle_set(s);
  particles::tilt(s);
  particles::centre(s);
  // Set after the three steps above, so none of them can replace the values before they are
  // written.
  s.P = {0.125, -0.25, 0.375};  // distinct values show where each total lands
  s.L = {1.5, -2.0, 3.25};
  {
    // The inner block ends the life of io before the file is read back.
    recio::Io io;
    formats::write_snapshot(io, s);
    io.end_run();
  }

  const std::string text = read_all("one.snap");
  // Looks at the first line end. A bare LF further on would join two lines and change the count
  // asserted below.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "every line ends with CR LF";
  const std::vector<std::string> lines = split_lines(text);
  // Eight header lines, six for each of the three particles (the body and two charges) and four
  // for the trailer: 30.
  ASSERT_EQ(lines.size(), 8u + 3u * 6u + 4u);
  // A real takes 25 columns and an integer 12: three reals give 75, two of each kind 74, two reals
  // and an integer 62. That makes 15 + 4 + 3 + 3 = 25 items.
  const std::vector<std::size_t> header_lengths{75, 75, 75, 75, 75, 74, 62, 62};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(lines[i].size(), header_lengths[i]) << i;
  // Sixteen reals per particle fill five lines of three, and the last one stands alone on the
  // sixth, 25 columns wide.
  for (std::size_t i = 8; i < 26; ++i) EXPECT_EQ(lines[i].size(), (i - 8) % 6 == 5 ? 25u : 75u) << i;

  const std::vector<std::string> h = tokens(lines, 0, 8);
  ASSERT_EQ(h.size(), 25u);
  // Compared as text, so the notation counts too: zero and magnitudes below one carry an exponent,
  // 1.5 does not. The 2 near the end is the cube root of nP + 1 = 4, about 1.59, rounded.
  const std::vector<std::string> header{
      "0.000000000000000E+000", "6.000000000000000E-001", "0.000000000000000E+000",
      "0.000000000000000E+000", "1.250000000000000E-001", "-2.500000000000000E-001",
      "3.750000000000000E-001", "1.500000000000000",      "-2.000000000000000",
      "3.250000000000000",      "0.000000000000000E+000", "0.000000000000000E+000",
      "0.000000000000000E+000", "0.000000000000000E+000", "0.000000000000000E+000",
      "0.000000000000000E+000", "2.500000000000000",      "1",
      "1",                      "3",                      "1.000000000000000",
      "5.000000000000000E-001", "2.500000000000000E-001", "2",
      "1.250000000000000"};
  EXPECT_EQ(h, header);

  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const std::vector<std::string> p = tokens(lines, 8 + 6 * static_cast<std::size_t>(k - 1), 6);
    ASSERT_EQ(p.size(), 16u);
    for (const std::string& t : p) EXPECT_FALSE(is_integer_item(t)) << t;
    EXPECT_EQ(std::stod(p[0]), s.mass(k));
    for (int d = 0; d < 3; ++d) {
      // The text holds 16 significant digits, one fewer than a double may need to come back
      // exactly, hence the small tolerance.
      EXPECT_NEAR(std::stod(p[1 + d]), s.xc(k)[d], 1e-15 * (1 + std::fabs(s.xc(k)[d])));
      EXPECT_NEAR(std::stod(p[4 + d]), s.vc(k)[d], 1e-15 * (1 + std::fabs(s.vc(k)[d])));
    }
    for (int i : {7, 8, 9, 10, 11, 12, 14}) EXPECT_EQ(p[i], "0.000000000000000E+000") << i;
    EXPECT_DOUBLE_EQ(std::stod(p[13]), s.rad(k));
    EXPECT_EQ(std::stod(p[15]), s.chg(k));
  }

  const std::vector<std::string> t = tokens(lines, 26, 4);
  ASSERT_EQ(t.size(), 16u);
  EXPECT_EQ(t[0], "7");
  EXPECT_EQ(t[1], "3");
  EXPECT_EQ(t[2], "10.000000000000000");  // mTot = 6 + 2 * 2
  EXPECT_EQ(t[3], "3.000000000000000E-001");
  EXPECT_EQ(t[4], "4.000000000000000");
  // The unused rest must be integer zeros; a real zero would have a point and an exponent.
  for (std::size_t i = 5; i < 16; ++i) EXPECT_EQ(t[i], "0") << i;
}

// Without circles the body holds the whole mass, and centring leaves it at rest at the origin, so
// its six coordinates and velocities are zero.
TEST_F(SnapshotFolder, LoneCentralBodyGivesOneParticleRecord) {
  model::ModelState s = hand_state(Rings{});
  s.par.snapFile = name12("body.snap");
  particles::build_particle_set(s);
  particles::tilt(s);
  particles::centre(s);
  {
    recio::Io io;
    formats::write_snapshot(io, s);
    io.end_run();
  }
  const std::vector<std::string> lines = split_lines(read_all("body.snap"));
  ASSERT_EQ(lines.size(), 8u + 6u + 4u);
  const std::vector<std::string> h = tokens(lines, 0, 8);
  ASSERT_EQ(h.size(), 25u);
  EXPECT_EQ(h[1], "1.000000000000000");  // mMax
  EXPECT_EQ(h[19], "1");                 // nP
  EXPECT_EQ(h[23], "1");                 // cube root of nP + 1
  const std::vector<std::string> p = tokens(lines, 8, 6);
  ASSERT_EQ(p.size(), 16u);
  EXPECT_EQ(p[0], "1.000000000000000");
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(p[i], "0.000000000000000E+000") << i;
}

TEST(NearestCubeRoot, RoundsThePowerToTheNearestInteger) {
  // The argument is nP + 1; 64 to the power 0.3333333333333333 is a little below 4.
  ASSERT_LT(std::pow(64.0, 0.3333333333333333), 4.0);
  // The particle count nP, and the root expected for nP + 1.
  struct Case {
    int particles, expected;
  };
  // 63 gives 64, whose computed power lies just below 4 and would become 3 if cut off. 1000 gives
  // 1001, whose root of about 10.003 goes down to 10.
  for (const Case c : {Case{1, 1}, Case{7, 2}, Case{63, 4}, Case{999, 10}, Case{1000, 10},
                       Case{1000001, 100}}) {
    EXPECT_EQ(formats::nearest_cube_root(c.particles + 1), c.expected) << c.particles;
  }
}

// A negative base with a fractional exponent gives NaN, and converting NaN to int is undefined in
// C++.
TEST(NearestCubeRoot, NegativeCountWithoutTrapsIsTheSmallestInteger) {
  // With the traps on the power ends the run; without them a NaN must not reach the conversion.
  EXPECT_EQ(formats::nearest_cube_root(-3), std::numeric_limits<int>::min());
}

}  // namespace
