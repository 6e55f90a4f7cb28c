// The header totals of models of 121 and 51 particles, against values recomputed apart from
// the program from the same formulas in the same order. The momentum left after centring is
// pure rounding noise and the angular momentum sums a term per particle, so a change in the
// order of the arithmetic of the particle set, the tilt or the centring shows in these digits.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/snapshot_file.hpp"
#include "support/model_folder.hpp"

namespace {

namespace rec = test_support;

struct Totals {
  std::string name;
  int circles, charges;
  std::string tilt;
  std::vector<std::string> radii;        // one per circle, as written in the radii file
  std::vector<std::string> header_head;  // the first four lines of the snapshot
};

void PrintTo(const Totals& t, std::ostream* os) { *os << t.name; }

const std::vector<Totals> kTotals{
    {"TwelveCirclesOfTen",
     12,
     10,
     "0.3",
     {"1.0", "2.0", "4.0", "8.0", "16.0", "32.0", "64.0", "128.0", "256.0", "512.0", "1024.0", "2048.0"},
     {"   0.000000000000000E+000   9.997279532248201E-001   0.000000000000000E+000",
      "   0.000000000000000E+000   5.467597674526509E-019   1.761828530288945E-019",
      "   3.083199928005653E-019  -3.469446951953614E-017      -14.451989378829860",
      "       46.719352798348070   0.000000000000000E+000   0.000000000000000E+000"}},
    {"TenCirclesOfFive",
     10,
     5,
     "0.6",
     {"1.0", "1.7", "2.8899999999999997", "4.912999999999999", "8.352099999999998",
      "14.198569999999998", "24.137568999999996", "41.03386729999999", "69.75757440999999",
      "118.58787649699997"},
     {"   0.000000000000000E+000   9.997279532248201E-001   0.000000000000000E+000",
      "   0.000000000000000E+000  -7.453889935837843E-020   6.166399856011307E-019",
      "   0.000000000000000E+000   6.938893903907228E-018       -4.123849596420603",
      "        6.027814241447664   0.000000000000000E+000   0.000000000000000E+000"}},
};

class HeaderTotals : public ::testing::TestWithParam<Totals> {};

TEST_P(HeaderTotals, AreTheRecomputedMomentumAndSpin) {
  const Totals& t = GetParam();
  std::string radii;
  for (std::size_t i = 0; i < t.radii.size(); ++i) radii += std::to_string(i + 1) + " " + t.radii[i] + "\r\n";
  const rec::ModelFolder dir(rec::circles(t.circles, t.charges).set(rec::kTilt, t.tilt), radii);
  const rec::Outcome out = dir.run();
  ASSERT_EQ(out.status, 0) << out.out << out.err;

  const std::vector<std::string> lines = e2e::crlf_lines(dir.read("snap.dat"));
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), t.header_head);
}

INSTANTIATE_TEST_SUITE_P(Models, HeaderTotals, ::testing::ValuesIn(kTotals),
                         [](const ::testing::TestParamInfo<Totals>& p) { return p.param.name; });

}  // namespace
