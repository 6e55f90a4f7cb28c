// Fixed-column output: the coefficient-row format, asterisk fields, reversion, kind checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recio/format_writer.hpp"
#include "recio/status.hpp"

namespace {

using recio::FormatLayout;
using Records = std::vector<std::string>;

TEST(FormatLayout, CoefficientRowExample) {
  FormatLayout l("(I5,20E13.4)");
  l.integer(1);
  l.real(0.0);
  l.real(0.8660254037844386);
  l.real(-0.25);
  EXPECT_EQ(l.finish(), Records{"    1    .0000E+00    .8660E+00   -.2500E+00"});
}

TEST(FormatLayout, IntegerFieldsRightAlignOrOverflowToAsterisks) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0, "    0"}, {-1234, "-1234"}, {100000, "*****"}, {-12345, "*****"}, {99999, "99999"}};
  for (const auto& c : cases) {
    FormatLayout l("(I5)");
    l.integer(c.value);
    EXPECT_EQ(l.finish(), Records{c.text}) << c.value;
  }
}

TEST(FormatLayout, TwentyCoefficientsMakeOneRecordOf265) {
  FormatLayout l("(I5,20E13.4)");
  l.integer(20);
  for (int i = 0; i < 20; ++i) l.real(-1.0 / 3.0);
  const Records& r = l.finish();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].size(), 265u);
  EXPECT_EQ(r[0].substr(252), "   -.3333E+00");
}

TEST(FormatLayout, ReversionEndsTheRecordAndRestartsTheFormat) {
  FormatLayout l("(I5,E13.4)");
  l.integer(1);
  l.real(1.0);
  l.integer(2);
  l.real(0.5);
  EXPECT_EQ(l.finish(), (Records{"    1    .1000E+01", "    2    .5000E+00"}));
}

TEST(FormatLayout, ItemOfTheWrongKindStopsTheStatement) {
  FormatLayout real_for_i("(I5,20E13.4)");
  try {
    real_for_i.real(1.0);
    FAIL() << "no error";
  } catch (const recio::RunError& e) {
    EXPECT_EQ(e.number, 6206);
  }
  FormatLayout int_for_e("(I5,20E13.4)");
  int_for_e.integer(1);
  try {
    int_for_e.integer(2);
    FAIL() << "no error";
  } catch (const recio::RunError& e) {
    EXPECT_EQ(e.number, 6207);
  }
}

// A format that cannot give the item a field is reported as an invalid format, not as a field of
// the wrong kind; a format whose reversion part holds no field used to end records for ever.
TEST(FormatLayout, AFormatWithoutAFieldForTheItemIsInvalid) {
  struct Case {
    const char* format;
    int placed;  // integers placed before the one that finds no field
  } cases[] = {
      {"I5,E13.4", 0},    // no parentheses
      {"(I5,E13.4", 0},   // not closed
      {"(I5,Q13.4)", 0},  // no such descriptor
      {"()", 0},
      {"(E13.)", 0},      // digits of the fraction missing
      {"(5X)", 0},        // no field at all
      {"(I5,(3X))", 1},   // the format would start again where no field follows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    FormatLayout l(c.format);
    for (int i = 1; i <= c.placed; ++i) l.integer(i);
    try {
      l.integer(c.placed + 1);
      FAIL() << "no error";
    } catch (const recio::RunError& e) {
      EXPECT_EQ(e.number, 6200);
      EXPECT_EQ(recio::describe(e.number), "format not valid: a syntax error, or no field for the item");
    }
  }
}

TEST(FormatLayout, SkipsOweBlanksThatTrailingEndsDrop) {
  FormatLayout l("(5X,I3,4X)");
  l.integer(7);
  EXPECT_EQ(l.finish(), Records{"       7"});
}

}  // namespace
