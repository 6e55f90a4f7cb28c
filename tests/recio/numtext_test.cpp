// Conversion of integer and real input texts (blanks already removed).
#include "recio/numtext.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "recio/status.hpp"

namespace recio {
namespace {

constexpr std::int32_t kUntouched = 77;

TEST(ParseIntegerText, Table) {
  struct Case {
    const char* text;
    int status;
    std::int32_t value;  // expected value; kUntouched after a failure
  };
  const Case cases[] = {
      {"-12", kOk, -12},
      {"12", kOk, 12},  // "1 2" once its blank is removed
      {"+", kOk, 0},
      {"-", kOk, 0},
      {"", kOk, 0},
      {"+007", kOk, 7},
      {"2147483647", kOk, 2147483647},
      {"-2147483648", kOk, INT32_MIN},
      {"2147483648", err::kIntegerOverflow, kUntouched},
      {"-2147483649", err::kIntegerOverflow, kUntouched},
      {"123456789012345678901234567890", err::kIntegerOverflow, kUntouched},
      {"1.0", err::kIntegerInvalid, kUntouched},
      {"1E3", err::kIntegerInvalid, kUntouched},
      {"1-", err::kIntegerInvalid, kUntouched},  // a sign after a digit
      {"--1", err::kIntegerInvalid, kUntouched},
      {"x", err::kIntegerInvalid, kUntouched},
      // base#digits
      {"16#FF", kOk, 255},
      {"#ff", kOk, 255},  // an empty base is 16
      {"0#Ff", kOk, 255},
      {"-16#ff", kOk, -255},
      {"2#101", kOk, 5},
      {"36#zZ", kOk, 1295},
      {"8#17777777777", kOk, 2147483647},
      {"-16#80000000", kOk, INT32_MIN},
      {"16#80000000", err::kIntegerOverflow, kUntouched},
      {"16#F#F", err::kSecondHash, kUntouched},
      {"16##", err::kSecondHash, kUntouched},
      {"1#1", err::kBadBase, kUntouched},
      {"37#1", err::kBadBase, kUntouched},
      {"99999999999#1", err::kBadBase, kUntouched},
      {"2#102", err::kIntegerInvalid, kUntouched},
      {"16#G", err::kIntegerInvalid, kUntouched},
      {"16#-1", err::kIntegerInvalid, kUntouched},
  };
  for (const Case& c : cases) {
    std::int32_t value = kUntouched;
    EXPECT_EQ(parse_integer_text(c.text, value), c.status) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(ParseRealText, Table) {
  struct Case {
    const char* text;
    int implied;
    int status;
    double value;  // expected value; ignored after a failure
  };
  const Case cases[] = {
      // With five implied fraction digits, as a D11.5 field.
      {"1.5", 5, kOk, 1.5},
      {"12345", 5, kOk, 0.12345},
      {"12345D2", 5, kOk, 12.345},
      {"00123", 5, kOk, 0.00123},
      {"5", 5, kOk, 0.00005},
      {"-.5", 5, kOk, -0.5},
      {"1.5D-3", 5, kOk, 0.0015},
      {"1.5d-3", 5, kOk, 0.0015},
      {"1.5E-3", 5, kOk, 0.0015},
      {"1.5e-3", 5, kOk, 0.0015},
      {"1.5-3", 5, kOk, 0.0015},
      {"1.5+3", 5, kOk, 1500.0},
      {"1.5E+3", 5, kOk, 1500.0},
      {"", 5, kOk, 0.0},
      {"1234", 4, kOk, 0.1234},
      // Free-form values: no implied digits.
      {"1", 0, kOk, 1.0},
      {"1.0", 0, kOk, 1.0},
      {"1.0E0", 0, kOk, 1.0},
      {"1.0D0", 0, kOk, 1.0},
      {"1.0d0", 0, kOk, 1.0},
      {"1.0+0", 0, kOk, 1.0},
      {"1.", 0, kOk, 1.0},
      {"2", 0, kOk, 2.0},
      {"+", 0, kOk, 0.0},
      {"-", 0, kOk, 0.0},
      {".", 0, kOk, 0.0},
      {"+.", 0, kOk, 0.0},
      {"0.0000000000000000000000000001", 0, kOk, 1e-28},  // leading zeros are not significant
      {"1000000000000000000000000000000", 0, kOk, 1e30},  // digits past 25 keep the magnitude
      {"4.9406564584124654E-324", 0, kOk, std::numeric_limits<double>::denorm_min()},
      {"1.7976931348623157E308", 0, kOk, DBL_MAX},
      {"1D-400", 0, kOk, 0.0},  // too small: nearest double, no error
      {"1D-99999999999999999999", 0, kOk, 0.0},
      {"0D99999", 0, kOk, 0.0},
      // Failures.
      {"1D400", 0, err::kRealOverflow, 0.0},
      {"-1D400", 0, err::kRealOverflow, 0.0},
      {"1.7976931348623159E308", 0, err::kRealOverflow, 0.0},
      {"1D99999999999999999999", 0, err::kRealOverflow, 0.0},
      {"1.5E", 5, err::kRealInvalid, 0.0},
      {"1.5E+", 5, err::kRealInvalid, 0.0},
      {"1.5-", 5, err::kRealInvalid, 0.0},
      {"1.5.3", 5, err::kRealInvalid, 0.0},
      {"abc", 5, err::kRealInvalid, 0.0},
      {"0.5x", 0, err::kRealInvalid, 0.0},
      {"1.5E3x", 0, err::kRealInvalid, 0.0},
      {"1.5E3.0", 0, err::kRealInvalid, 0.0},
      {"1.5EE3", 0, err::kRealInvalid, 0.0},
      {"E5", 0, err::kRealInvalid, 0.0},
      {"--1", 0, err::kRealInvalid, 0.0},
  };
  for (const Case& c : cases) {
    double value = 77.0;
    EXPECT_EQ(parse_real_text(c.text, c.implied, value), c.status) << '"' << c.text << '"';
    EXPECT_EQ(value, c.status == kOk ? c.value : 77.0) << '"' << c.text << '"';
  }
}

TEST(ParseRealText, SignOfZeroAndNegativeValues) {
  double value = 1.0;
  ASSERT_EQ(parse_real_text("-0.0", 0, value), kOk);
  EXPECT_EQ(value, 0.0);
  EXPECT_TRUE(std::signbit(value));
  ASSERT_EQ(parse_real_text("-12345", 5, value), kOk);
  EXPECT_EQ(value, -0.12345);
}

TEST(ParseRealText, OnlyTwentyFiveDigitsCount) {
  // 1 + 2^-53 (1.00000000000000011102230246...) lies half-way between 1 and the next double.
  // The text below lies above it, but only in its 26th digit, which does not count.
  const char* text = "1.0000000000000001110223029";
  ASSERT_GT(std::strtod(text, nullptr), 1.0);
  double value = 0.0;
  ASSERT_EQ(parse_real_text(text, 0, value), kOk);
  EXPECT_EQ(value, 1.0);
}

// The run enables traps for overflow; a real field beyond the range is still a read error.
TEST(ParseRealText, OverflowIsAStatusEvenWithTrapsEnabled) {
  std::feclearexcept(FE_ALL_EXCEPT);
  if (feenableexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO) == -1) GTEST_SKIP() << "no FP traps";
  double value = 77.0;
  const int status = parse_real_text("1D400", 0, value);
  fedisableexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
  EXPECT_EQ(status, err::kRealOverflow);
  EXPECT_EQ(value, 77.0);
}

}  // namespace
}  // namespace recio
