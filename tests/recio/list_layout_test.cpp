// Free-form output layout: field widths, separators, continuation records, split texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recio/list_writer.hpp"

namespace {

using recio::ListLayout;
using Records = std::vector<std::string>;

// n must not be negative, as the cast would turn it into a huge length.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// An integer takes 12 columns and a real 25, each right-aligned with its separator included.
TEST(ListLayout, IntegerThenRealFillsThirtySevenColumns) {
  ListLayout l;
  l.integer(3);
  l.real(1.25);
  EXPECT_EQ(l.finish(), Records{blanks(11) + "3" + blanks(8) + "1.250000000000000"});
}

TEST(ListLayout, PhaseRecordWithZeroInExponentForm) {
  ListLayout l;
  l.integer(1);
  l.real(0.0);
  EXPECT_EQ(l.finish(), Records{blanks(11) + "1" + blanks(3) + "0.000000000000000E+000"});
}

// The record's leading blank and the text take 16 columns. After a text the real takes 24 columns
// and not 25, which gives 40.
TEST(ListLayout, TextThenRealTakesNoSeparator) {
  ListLayout l;
  l.text("           1   ");
  l.real(1.25);
  const Records& r = l.finish();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].size(), 40u);
  EXPECT_EQ(r[0][12], '1');
  EXPECT_EQ(r[0].substr(23), "1.250000000000000");
}

// The first record holds the blank and text (43), an integer without separator (11) and two with
// it (24): 78. Seven reals go three, three and one, and the last is joined by three integers: 25 +
// 36 = 61. Two more reals, the 12 null characters and an integer make 50 + 12 + 11 = 73.
TEST(ListLayout, ParameterErrorMessageMakesFiveRecords) {
  ListLayout l;
  l.text("*01Ko Error reading file KoVaLmp2.dat *** ");
  for (int i = 0; i < 3; ++i) l.integer(0);
  for (int i = 0; i < 7; ++i) l.real(0.0);
  for (int i = 0; i < 3; ++i) l.integer(0);
  for (int i = 0; i < 2; ++i) l.real(0.0);
  l.text(std::string(12, '\0'));
  l.integer(0);
  const Records& r = l.finish();
  ASSERT_EQ(r.size(), 5u);
  std::vector<std::size_t> lengths;
  for (const auto& rec : r) lengths.push_back(rec.size());
  EXPECT_EQ(lengths, (std::vector<std::size_t>{78, 75, 75, 61, 73}));
  EXPECT_EQ(r[0].substr(0, 43), " *01Ko Error reading file KoVaLmp2.dat *** ");
  EXPECT_EQ(r[0].substr(43), blanks(10) + "0" + blanks(11) + "0" + blanks(11) + "0");
  EXPECT_EQ(r[1].substr(0, 25), blanks(3) + "0.000000000000000E+000");
  EXPECT_EQ(r[3].substr(25), blanks(11) + "0" + blanks(11) + "0" + blanks(11) + "0");
  EXPECT_EQ(r[4].substr(50, 12), std::string(12, '\0'));
  EXPECT_EQ(r[4].substr(62), blanks(10) + "0");
}

// Before the last text the record has 34 + 24 + 5 + 11 = 74 columns, so six of its eight
// characters still fit. The other two follow the leading blank of the next record: 3 + 24 = 27.
TEST(ListLayout, UnboundCircleMessageSplitsItsText) {
  ListLayout l;
  l.text("*02Ko Error: nZ - As .LE.DZI *** ");
  l.real(-0.5);
  l.text(" J = ");
  l.integer(7);
  l.text(" R(J) = ");
  l.real(2.0);
  const Records& r = l.finish();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], " *02Ko Error: nZ - As .LE.DZI *** " + blanks(1) + "-5.000000000000000E-001" + " J = " + blanks(10) +
                      "7" + " R(J) ");
  EXPECT_EQ(r[0].size(), 80u);
  EXPECT_EQ(r[1], " = " + blanks(7) + "2.000000000000000");
  EXPECT_EQ(r[1].size(), 27u);
}

// Numbers are not split: a seventh integer would reach column 84 and a fourth real column 100, so
// each starts a new record.
TEST(ListLayout, NumbersContinueOnFurtherRecords) {
  ListLayout ints;
  for (int i = 0; i < 8; ++i) ints.integer(i);
  const Records& r = ints.finish();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].size(), 72u);
  EXPECT_EQ(r[1], blanks(11) + "6" + blanks(11) + "7");

  ListLayout reals;
  for (int i = 0; i < 16; ++i) reals.real(1.0);
  const Records& q = reals.finish();
  ASSERT_EQ(q.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(q[static_cast<std::size_t>(i)].size(), 75u);
  EXPECT_EQ(q[5], blanks(8) + "1.000000000000000");
}

TEST(ListLayout, SnapshotHeaderLineLengthsDependOnlyOnKinds) {
  // 17 reals, 3 integers, 3 reals, an integer, a real.
  ListLayout l;
  for (int i = 0; i < 17; ++i) l.real(-1.0 / 3.0);
  // The smallest integer has eleven characters and still fits its 12 columns, so extreme values do
  // not move the record ends.
  for (int i = 0; i < 3; ++i) l.integer(-2147483647 - 1);
  for (int i = 0; i < 3; ++i) l.real(0.5);
  l.integer(1);
  l.real(1e-300);
  std::vector<std::size_t> lengths;
  for (const auto& rec : l.finish()) lengths.push_back(rec.size());
  EXPECT_EQ(lengths, (std::vector<std::size_t>{75, 75, 75, 75, 75, 74, 62, 62}));
}

// A text that fills column 80 exactly opens the next record at once, leaving it with the leading
// blank alone. The longer text carries 21 characters over, and the integer follows them in 11
// columns.
TEST(ListLayout, LongTextsSplitAtEightyColumns) {
  ListLayout exact;
  exact.text(std::string(79, 'x'));
  EXPECT_EQ(exact.finish(), (Records{" " + std::string(79, 'x'), " "}));

  ListLayout longer;
  longer.text(std::string(100, 'y'));
  longer.integer(5);
  const Records& r = longer.finish();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], " " + std::string(79, 'y'));
  EXPECT_EQ(r[1], " " + std::string(21, 'y') + blanks(10) + "5");
}

// Even a text of no characters counts as the previous item, so the second integer takes 11 columns
// and not 12.
TEST(ListLayout, EmptyTextClearsTheSeparator) {
  ListLayout l;
  l.integer(1);
  l.text("");
  l.integer(2);
  EXPECT_EQ(l.finish(), Records{blanks(11) + "1" + blanks(10) + "2"});
}

// The leading blank belongs to the record and not to an item, so it appears even when nothing is
// written.
TEST(ListLayout, EmptyStatementIsOneBlank) {
  ListLayout l;
  EXPECT_EQ(l.finish(), Records{" "});
}

}  // namespace
