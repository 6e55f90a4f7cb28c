// Free-form input: separators, nulls, repeats, slashes, records, and the error numbers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recio/list_reader.hpp"

namespace {

using recio::ValueReader;

// Hands out its lines one at a time and reports 6501 when none is left. The position is kept here
// and not in the reader, so a second statement goes on where the first stopped. The function holds
// a pointer to this object, which must outlive the reader.
struct Source {
  std::vector<std::string> lines;
  std::size_t next = 0;
  ValueReader::NextRecord fn() {
    return [this](std::string& r) {
      if (next >= lines.size()) return 6501;
      r = lines[next++];
      return 0;
    };
  }
};

// The -9 that read_pair starts with shows which items a statement left untouched.
struct Outcome {
  int status;
  std::int32_t i;
  double x;
};

// One statement with an integer and a real, both starting at -9.
Outcome read_pair(Source& src) {
  ValueReader r(src.fn());
  Outcome o{0, -9, -9.0};
  o.status = r.integer(o.i);
  // The real is read only after a good integer, as a statement stops at its first error.
  if (o.status == 0) o.status = r.real(o.x);
  return o;
}

// A null value or a slash leaves an item as it was: ", 0.25" keeps i at -9, and "3 /" keeps x at
// -9. A repeat serves both items: "2*7" gives 7 and 7.0, while "2*0.5" already fails at the
// integer.
TEST(ValueReader, PairsFromOneRecord) {
  struct Case {
    std::string record;
    Outcome want;
  } cases[] = {
      {"1 0.5", {0, 1, 0.5}},
      {"1,0.5", {0, 1, 0.5}},
      {"1 , 0.5", {0, 1, 0.5}},
      {"1\t0.5", {0, 1, 0.5}},
      {"   1     0.5   ", {0, 1, 0.5}},
      {"1 0.5 9 9", {0, 1, 0.5}},
      {"3 /", {0, 3, -9.0}},
      {", 0.25", {0, -9, 0.25}},
      {", ,", {0, -9, -9.0}},
      {"2*7", {0, 7, 7.0}},
      {"2*", {0, -9, -9.0}},
      {"2*0.5", {6101, -9, -9.0}},
      {"1 1.0E0", {0, 1, 1.0}},
      {"1 1.0D0", {0, 1, 1.0}},
      {"1 1.0d0", {0, 1, 1.0}},
      {"1 1.0+0", {0, 1, 1.0}},
      {"1 1", {0, 1, 1.0}},
      {"1.0 2", {6101, -9, -9.0}},
      {"1 0.5x", {6103, 1, -9.0}},
      {"1 1D400", {6102, 1, -9.0}},
      {"1 1D-400", {0, 1, 0.0}},
      {"0*5 1", {6502, -9, -9.0}},
      {"2*3*4 1", {6503, -9, -9.0}},
      {"'a' 1", {6504, -9, -9.0}},
      {"1 (1.0,2.0)", {6504, 1, -9.0}},
      {"2147483648 1", {6100, -9, -9.0}},
      {"16#1F 2", {0, 31, 2.0}},
      {"1#1 2", {6303, -9, -9.0}},
      {"16#1#1 2", {6302, -9, -9.0}},
  };
  for (auto& c : cases) {
    Source src{{c.record}};
    Outcome got = read_pair(src);
    EXPECT_EQ(got.status, c.want.status) << "[" << c.record << "]";
    // Values are compared after failures too: "1 0.5x" must keep the 1 read before the bad real.
    EXPECT_EQ(got.i, c.want.i) << "[" << c.record << "]";
    EXPECT_EQ(got.x, c.want.x) << "[" << c.record << "]";
  }
}

TEST(ValueReader, ValuesLongerThanAnyBufferAreTakenInFull) {
  Source src{{"1 0." + std::string(1000, '0') + "25"}};
  Outcome got = read_pair(src);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.x, 0.0);  // 0.000...025 with a thousand zeros is below the smallest double

  // 400 nines are beyond the largest double, while a text cut to 300 digits would still be in
  // range; the overflow shows that all digits count.
  Source big{{"1 " + std::string(400, '9')}};
  EXPECT_EQ(read_pair(big).status, 6102);
}

TEST(ValueReader, StatementSpansRecordsAndSkipsEmptyOnes) {
  // The first statement uses four records, two of them empty or blank, and the second starts on
  // the fifth.
  Source src{{"1", "", "   ", "0.5", "2 0.75"}};
  Outcome first = read_pair(src);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.i, 1);
  EXPECT_EQ(first.x, 0.5);
  Outcome second = read_pair(src);
  EXPECT_EQ(second.i, 2);
  EXPECT_EQ(second.x, 0.75);
}

TEST(ValueReader, RestOfRecordIsSkippedAfterTheStatement) {
  // "extra words" would be an invalid integer if the second statement started there.
  Source src{{"1 0.5 extra words", "2 0.25"}};
  read_pair(src);
  Outcome second = read_pair(src);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.i, 2);
  EXPECT_EQ(second.x, 0.25);
}

// The record end and the comma together form one separator. Were the comma counted on its own, it
// would stand for a null value and x would stay -9.
TEST(ValueReader, CommaAfterRecordEndBelongsToThePreviousValue) {
  Source src{{"1", ", 0.5"}};
  Outcome got = read_pair(src);
  EXPECT_EQ(got.i, 1);
  EXPECT_EQ(got.x, 0.5);
}

// The integer was stored before the input ran out, so it keeps its value although the statement
// fails.
TEST(ValueReader, EndOfFileWhileAValueIsNeeded) {
  Source src{{"4"}};
  Outcome got = read_pair(src);
  EXPECT_EQ(got.status, 6501);
  EXPECT_EQ(got.i, 4);
}

}  // namespace
