// Fixed-column input fields: columns, blanks, commas, short records, statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recio/format_reader.hpp"

namespace {

using recio::FieldReader;

// A record source over a list of records; ends with 6501.
FieldReader::NextRecord records(std::vector<std::string> lines) {
  // The list and the position are held by shared pointers, so they outlive this function and
  // copies of the returned source advance together.
  auto list = std::make_shared<std::vector<std::string>>(std::move(lines));
  auto next = std::make_shared<std::size_t>(0);
  return [list, next](std::string& r) {
    // At the end r is left untouched; the reader reports this status to its caller as -1.
    if (*next >= list->size()) return 6501;
    r = (*list)[(*next)++];
    return 0;
  };
}

// Puts the field where 59X leaves off. The dots are not valid in an integer field, so a skip that
// is one column short shows up as an error.
std::string at_column_60(const std::string& field) { return std::string(59, '.') + field; }

// Blanks inside a field are ignored, so "1 2" is 12, and a short or empty record reads as blanks,
// which give 0. A value beyond 32 bits is 6100 and a character that does not belong is 6101.
TEST(FieldReader, IntegerFields) {
  struct Case {
    const char* format;
    std::string record;
    int status;
    int value;
  } cases[] = {
      {"(59X,I12)", "", 0, 0},
      {"(59X,I12)", std::string(59, 'L'), 0, 0},
      {"(59X,I12)", at_column_60("   -12      "), 0, -12},
      {"(59X,I12)", at_column_60("1 2"), 0, 12},
      {"(59X,I12)", at_column_60("+"), 0, 0},
      {"(59X,I12)", at_column_60("2147483647"), 0, 2147483647},
      {"(59X,I12)", at_column_60("-2147483648"), 0, -2147483647 - 1},
      {"(59X,I12)", at_column_60("2147483648"), 6100, 99},
      {"(59X,I12)", at_column_60("1.0"), 6101, 99},
      {"(59X,I12)", at_column_60("1E3"), 6101, 99},
      {"(59X,I12)", at_column_60("16#FF"), 0, 255},
      {"(59X,I12)", at_column_60("123456") + "789", 0, 123456789},
      {"(59X,I12)", at_column_60("12345|7") , 6101, 99},
      {"(59X,I5)", at_column_60("      12"), 0, 0},             // value right-aligned to column 71 is not seen
      {"(59X,I5)", at_column_60("   42xyz"), 0, 42},             // text after the field is ignored
      {"(59X,I5)(59X,I5)(59X,D11.5)", at_column_60("    7"), 0, 7},
      {"(59X,I12)", at_column_60("1,5"), 0, 1},                   // a comma ends the field
      {"(59X,I12)", at_column_60("\t3\t"), 0, 3},
      {"(59X,I12)", at_column_60("\x1a"), -1, 99},                // end-of-file mark
  };
  for (const auto& c : cases) {
    FieldReader r(c.format, records({c.record}));
    // 99 is a mark: the failing cases expect it back, which proves that an error leaves the
    // variable alone.
    std::int32_t v = 99;
    EXPECT_EQ(r.integer(v), c.status) << c.format << " [" << c.record << "]";
    EXPECT_EQ(v, c.value) << c.format << " [" << c.record << "]";
  }
}

// Without a point in the field, the last five digits are the fraction: 12345 is 0.12345, and with
// D2 it is 12.345. "1,5" ends at the comma, and the 1 left over becomes 0.00001. An exponent may
// follow its sign without a letter, as in 1.5-3. Too large a value is 6102, but one too small
// becomes 0 with status 0.
TEST(FieldReader, RealFields) {
  struct Case {
    const char* format;
    std::string record;
    int status;
    double value;
  } cases[] = {
      {"(59X,D11.5)", at_column_60("1.5"), 0, 1.5},
      {"(59X,D11.5)", at_column_60("12345"), 0, 0.12345},
      {"(59X,D11.5)", at_column_60("12345D2"), 0, 12.345},
      {"(59X,D11.5)", at_column_60("-.5"), 0, -0.5},
      {"(59X,D11.5)", at_column_60("1.5D-3"), 0, 0.0015},
      {"(59X,D11.5)", at_column_60("1.5d-3"), 0, 0.0015},
      {"(59X,D11.5)", at_column_60("1.5E-3"), 0, 0.0015},
      {"(59X,D11.5)", at_column_60("1.5-3"), 0, 0.0015},
      {"(59X,D11.5)", at_column_60("1,5"), 0, 0.00001},
      {"(59X,D11.5)", at_column_60("           "), 0, 0.0},
      {"(59X,D11.5)", at_column_60("1.5E"), 6103, -7.0},
      {"(59X,D11.5)", at_column_60("1.5.3"), 6103, -7.0},
      {"(59X,D11.5)", at_column_60("abc"), 6103, -7.0},
      {"(59X,D11.5)", at_column_60("1D400"), 6102, -7.0},
      {"(59X,D11.5)", at_column_60("1D-400"), 0, 0.0},
      {"(59X,D11.5)", at_column_60("9.10938D-31"), 0, 9.10938e-31},
      {"(2X,D10.4)", "xx1234", 0, 0.1234},
      {"(2X,D10.4)", "  1.0        trailing text", 0, 1.0},
  };
  for (const auto& c : cases) {
    FieldReader r(c.format, records({c.record}));
    double v = -7.0;
    EXPECT_EQ(r.real(v), c.status) << c.format << " [" << c.record << "]";
    // The comparison is exact, so the conversion has to give the same double as the compiler does
    // for the literal.
    EXPECT_EQ(v, c.value) << c.format << " [" << c.record << "]";
  }
}

// Unlike numeric fields, text fields keep commas, tabs and blanks as data. A field shorter than
// the variable is padded on the right; from a longer one the rightmost characters are kept, so A14
// into 12 drops "ab".
TEST(FieldReader, TextFieldsKeepBlanksAndPadShortRecords) {
  struct Case {
    const char* format;
    std::string record;
    std::string value;
  } cases[] = {
      {"(59X,A12)", at_column_60("snap.dat    xx"), "snap.dat    "},
      {"(59X,A12)", at_column_60("  a,b\tc"), "  a,b\tc     "},
      {"(59X,A12)", at_column_60("abc"), "abc         "},
      {"(59X,A12)", "", "            "},
      {"(A4)", "abcdef", "abcd        "},
      {"(A14)", "abcdefghijklmn", "cdefghijklmn"},
  };
  for (const auto& c : cases) {
    FieldReader r(c.format, records({c.record}));
    // The buffer gets no terminating null, so the string below is built with an explicit length.
    char v[12];
    ASSERT_EQ(r.text(v, 12), 0) << c.format;
    EXPECT_EQ(std::string(v, 12), c.value) << c.format << " [" << c.record << "]";
  }
}

TEST(FieldReader, MissingRecordIsEndOfFile) {
  FieldReader r("(59X,I12)", records({}));
  std::int32_t v = 5;
  // The source's 6501 comes back as -1, the same status as an end-of-file mark in the field, and v
  // keeps its 5.
  EXPECT_EQ(r.integer(v), -1);
  EXPECT_EQ(v, 5);
}

// The number tells which way the mismatch goes: 6206 for a real variable at an integer field, 6207
// for an integer variable at a real field.
TEST(FieldReader, ItemMustSuitItsVariable) {
  FieldReader r("(59X,I12)", records({"1"}));
  double v = 0;
  EXPECT_EQ(r.real(v), 6206);
  FieldReader s("(59X,D11.5)", records({"1"}));
  std::int32_t i = 0;
  EXPECT_EQ(s.integer(i), 6207);
}

TEST(FieldReader, AFormatWithoutAFieldForTheVariableIsInvalid) {
  struct Case {
    const char* format;
    int read;  // integers read before the one that finds no field
  } cases[] = {
      {"59X,I12", 0}, {"(59X,I12", 0}, {"(59X,Q12)", 0}, {"()", 0}, {"(D11.)", 0}, {"(59X)", 0},
      {"(I2,(3X))", 1},  // the format would start again, record after record, where no field follows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    FieldReader r(c.format, records({"12 34 56", "78"}));
    std::int32_t v = -1;
    // In the last case I2 takes "12"; the format then restarts at (3X), which never yields a
    // field. The reader has to notice this and not go on through the records to the end of the
    // file.
    for (int k = 0; k < c.read; ++k) ASSERT_EQ(r.integer(v), 0);
    EXPECT_EQ(r.integer(v), 6200);
  }
}

}  // namespace
