// Decimal forms, rounding and the output texts of integers and reals.
#include "recio/decimal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "support/checked_build.hpp"

namespace recio {
namespace {

// Building the value from its bits fixes the sign and payload of a NaN, which an ordinary literal
// cannot do.
double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// Slow but plain: the exact expansion of |x| (a double has at most 767 significant digits),
// cut to 18 digits, the 18th rounding the 17th half up.
DecimalForm reference_form(double x) {
  // 800 decimals are more than the longest exact expansion needs, so printf itself has nothing to
  // round. Sign, digits and exponent come to fewer than 820 characters and fit the buffer.
  static char buf[1000];
  std::snprintf(buf, sizeof buf, "%.800e", x);
  DecimalForm f;
  const char* p = buf;
  if (*p == '-') {
    f.negative = true;
    ++p;
  }
  std::string digits;
  digits += *p;
  // Steps over the leading digit, already taken, and the point.
  p += 2;
  while (*p != 'e') digits += *p++;
  const int e10 = std::atoi(p + 1);
  // printf puts one digit before the point, while the form reads as 0.digits times ten to the
  // exponent, hence the one more: 0.5 prints as 5.0...e-01 and becomes "5" with exponent 0.
  f.exponent = e10 + 1;
  std::string d17 = digits.substr(0, 17);
  // Index 17 is the 18th digit. It decides alone; whatever follows it is ignored, which is what
  // half up means here.
  if (digits[17] >= '5') {
    // The carry turns nines into zeros from the right. If all 17 were nines the value becomes a
    // power of ten, held as "1" with the exponent one higher.
    int i = 16;
    while (i >= 0 && d17[static_cast<std::size_t>(i)] == '9') d17[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      d17 = "1";
      ++f.exponent;
    } else {
      ++d17[static_cast<std::size_t>(i)];
    }
  }
  while (d17.size() > 1 && d17.back() == '0') d17.pop_back();
  f.digits = d17;
  return f;
}

// Needs a finite, nonzero x: reference_form searches for the letter e, which "inf" lacks, and it
// gives zero the exponent 1 where decimal_form gives 0. A failed assertion leaves this helper but
// not the calling test. Hexfloat output shows the exact double to reproduce.
void expect_same_form(double x) {
  const DecimalForm got = decimal_form(x);
  const DecimalForm want = reference_form(x);
  ASSERT_EQ(got.digits, want.digits) << std::hexfloat << x;
  ASSERT_EQ(got.exponent, want.exponent) << std::hexfloat << x;
  ASSERT_EQ(got.negative, want.negative) << std::hexfloat << x;
  ASSERT_TRUE(got.special.empty());
}

TEST(DecimalForm, MatchesExactHalfUpOnRandomBitPatterns) {
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 rng(20240611);
  int checked = 0;
  while (checked < test_support::samples(200000)) {
    // Random bits spread the values over the whole exponent range and both signs, so few fall near
    // 1; the next test covers those magnitudes. Skipped patterns do not count towards the samples.
    const double x = from_bits(rng());
    if (!std::isfinite(x) || x == 0.0) continue;
    expect_same_form(x);
    ++checked;
  }
}

TEST(DecimalForm, MatchesExactHalfUpOnTypicalMagnitudes) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (long i = 0; i < test_support::samples(50000); ++i) {
    const double x = unit(rng);
    if (x == 0.0) continue;
    expect_same_form(x);
    expect_same_form(-x * 12345.678);
    expect_same_form(std::ldexp(x, 40));
  }
}

// Doubles whose exact expansion has exactly 18 digits, the last one a 5: N * 10^-k with
// N = m * 5^k, held exactly as m * 2^-k.
TEST(DecimalForm, ExactHalvesRoundUp) {
  std::mt19937_64 rng(99);
  int ties = 0;
  for (int round = 0; round < 20000; ++round) {
    // k runs from 2 to 25, the values for which such numbers exist. With k = 1, m would have to
    // reach 2 * 10^16, beyond 2^53; with k = 26, 5^k alone already has 19 digits.
    const int k = 2 + static_cast<int>(rng() % 24);
    std::uint64_t five = 1;
    for (int i = 0; i < k; ++i) five *= 5;
    // lo is 10^17 / 5^k rounded up and hi is (10^18 - 1) / 5^k rounded down, so m * 5^k has
    // exactly 18 digits. The limit 2^53 - 1 keeps m exact as a double.
    const std::uint64_t lo = (100000000000000000ULL + five - 1) / five;
    const std::uint64_t hi = std::min<std::uint64_t>((1000000000000000000ULL - 1) / five, (1ULL << 53) - 1);
    if (lo > hi) continue;
    // An odd m makes m * 5^k odd, so its last digit is 5 and not 0. Setting the low bit can step
    // one past an even hi, which the next check catches.
    const std::uint64_t m = (lo + rng() % (hi - lo + 1)) | 1;
    if (m > hi) continue;
    const double x = std::ldexp(static_cast<double>(m), -k);
    const std::uint64_t n = m * five;
    ASSERT_EQ(n % 10, 5u);
    const DecimalForm got = decimal_form(x);
    // Dropping the final 5 and adding one is rounding half up. For k = 2 and m = 4000000000000001,
    // n is 100000000000000025, x is 1000000000000000.25 and the digits are 10000000000000003.
    std::string want = std::to_string(n / 10 + 1);
    while (want.back() == '0') want.pop_back();
    ASSERT_EQ(got.digits, want) << std::hexfloat << x;
    // The exponent needs no correction for a carry: that would take an n of seventeen nines and a
    // 5, and a number ending in 95 is not a multiple of 25, as n is for k of 2 or more.
    ASSERT_EQ(got.exponent, 18 - k);
    expect_same_form(x);
    ++ties;
  }
  // Guards against a loop that skips its rounds and passes without testing much.
  EXPECT_GT(ties, 10000);
}

TEST(DecimalForm, ZeroAndSpecialValues) {
  struct Case {
    double x;
    const char* special;
  };
  // The sign bit matters for one pattern: negative, quiet and with no other payload bit gives
  // 1#IND, while one more bit makes it 1#QNAN. A NaN whose top fraction bit is clear is
  // signalling. The form itself carries no sign, even for minus infinity.
  const Case cases[] = {
      {std::numeric_limits<double>::infinity(), "1#INF"},
      {-std::numeric_limits<double>::infinity(), "1#INF"},
      {from_bits(0x7FF8000000000000ULL), "1#QNAN"},
      {from_bits(0xFFF8000000000001ULL), "1#QNAN"},
      {from_bits(0xFFF8000000000000ULL), "1#IND"},
      {from_bits(0x7FF0000000000001ULL), "1#SNAN"},
      {from_bits(0xFFF4000000000000ULL), "1#SNAN"},
  };
  for (const Case& c : cases) {
    const DecimalForm f = decimal_form(c.x);
    EXPECT_EQ(f.special, c.special);
    EXPECT_TRUE(f.digits.empty());
    EXPECT_FALSE(f.negative);
  }
  // Minus zero loses its sign, so the texts built from the form show no "-0".
  for (const double z : {0.0, -0.0}) {
    const DecimalForm f = decimal_form(z);
    EXPECT_EQ(f.digits, "0");
    EXPECT_EQ(f.exponent, 0);
    EXPECT_FALSE(f.negative);
    EXPECT_TRUE(f.special.empty());
  }
}

TEST(DecimalForm, ExamplesAndExtremes) {
  struct Case {
    double x;
    const char* digits;
    int exponent;
  };
  // The point stands before the first digit, so 1e7 is 0.1 * 10^8 and has exponent 8. Trailing
  // zeros are dropped, while 0.1 needs its 17th digit.
  const Case cases[] = {
      {0.5, "5", 0},
      {1.0, "1", 1},
      {1e7, "1", 8},
      {0.1, "10000000000000001", 0},
      {9.109e-31, "91089999999999993", -30},
      {1.0 / 7.0, "14285714285714285", 0},
      {DBL_MAX, "17976931348623157", 309},
      {std::numeric_limits<double>::denorm_min(), "49406564584124654", -323},
      {DBL_MIN, "22250738585072014", -307},
      // 10240000001 * 2^-10 = 10000000000.9765625 exactly: an exact half whose 17th digit is
      // even, where rounding to even would keep ...62.
      {10000000000.9765625, "10000000000976563", 11},
  };
  for (const Case& c : cases) {
    const DecimalForm f = decimal_form(c.x);
    EXPECT_EQ(f.digits, c.digits) << c.x;
    EXPECT_EQ(f.exponent, c.exponent) << c.x;
  }
  EXPECT_TRUE(decimal_form(-2.5).negative);
}

TEST(RoundDigits, HalfUpOnTheDigitString) {
  // The first m digits are kept. A carry out of the first digit leaves m + 1 digits and raises the
  // exponent, so 0.99996 * 10^2 becomes 0.10000 * 10^3; a carry that stops earlier keeps the
  // length and reports false.
  struct Case {
    const char* digits;
    int exponent;
    bool negative;
    int m;
    const char* want_digits;
    int want_exponent;
    bool want_negative;
    bool carried;
  };
  const Case cases[] = {
      {"12345", 0, false, 5, "12345", 0, false, false},    // short enough: unchanged
      {"12345", 0, false, 8, "12345", 0, false, false},
      {"12345", 0, false, 4, "1235", 0, false, false},     // a 5 rounds up
      {"12344999", 0, false, 4, "1234", 0, false, false},  // only the next digit counts
      {"12349", 3, true, 4, "1235", 3, true, false},
      {"19995", 2, false, 4, "2000", 2, false, false},     // carry stops inside the string
      {"99996", 2, false, 4, "10000", 3, false, true},     // carry out of the first digit
      {"99995", -5, true, 4, "10000", -4, true, true},
      {"95", 1, false, 1, "10", 2, false, true},
      {"4", 1, true, 0, "", 1, false, false},              // nothing left: sign dropped
      {"5", 1, true, 0, "1", 1, true, true},               // m = 0: "1", exponent unchanged
      {"0", 0, false, 0, "", 0, false, false},
  };
  for (const Case& c : cases) {
    DecimalForm f;
    f.digits = c.digits;
    f.exponent = c.exponent;
    f.negative = c.negative;
    const bool carried = round_digits(f, c.m);
    EXPECT_EQ(f.digits, c.want_digits) << c.digits << " m=" << c.m;
    EXPECT_EQ(f.exponent, c.want_exponent) << c.digits << " m=" << c.m;
    EXPECT_EQ(f.negative, c.want_negative) << c.digits << " m=" << c.m;
    EXPECT_EQ(carried, c.carried) << c.digits << " m=" << c.m;
  }
}

TEST(IntegerText, SignAndDigits) {
  EXPECT_EQ(integer_text(0), "0");
  EXPECT_EQ(integer_text(42), "42");
  EXPECT_EQ(integer_text(-1234), "-1234");
  EXPECT_EQ(integer_text(-2147483648LL), "-2147483648");
  // The magnitude of the smallest 64-bit integer does not fit its signed type, so plain negation
  // would overflow.
  EXPECT_EQ(integer_text(INT64_MIN), "-9223372036854775808");
}

TEST(ListRealText, Table) {
  struct Case {
    double x;
    const char* text;
  };
  // Values from 1 up to below 1e7 appear in fixed form, others with a three-digit exponent; the
  // neighbours of 1 and 1e7 test both limits. Digits are rounded to 17 and then to 16, with zeros
  // filling the fixed form: 9.109e-31 has the 17 digits 91089999999999993 and shows
  // 9.108999999999999.
  const Case cases[] = {
      {0.0, "0.000000000000000E+000"},
      {-0.0, "0.000000000000000E+000"},
      {1.0, "1.000000000000000"},
      {1.25, "1.250000000000000"},
      {-1.0, "-1.000000000000000"},
      {0.5, "5.000000000000000E-001"},
      {0.1, "1.000000000000000E-001"},
      {2.0 / 3.0, "6.666666666666666E-001"},
      {1.0 / 7.0, "1.428571428571429E-001"},  // 17 digits ...285, then half up to ...29
      {123.456, "123.456000000000000"},
      {1234567.0, "1234567.000000000000000"},
      {10000000.0, "1.000000000000000E+007"},
      {9999999.999999998, "9999999.999999998000000"},
      {1.5e-15, "1.500000000000000E-015"},
      {9.109e-31, "9.108999999999999E-031"},
      {3.0e10, "3.000000000000000E+010"},
      {1e100, "1.000000000000000E+100"},
      {1e-300, "1.000000000000000E-300"},
      {-0.001, "-1.000000000000000E-003"},
      {DBL_MAX, "1.797693134862316E+308"},
      {std::numeric_limits<double>::denorm_min(), "4.940656458412465E-324"},
      // 99.999999999999986 shows 16 digits, then zeros.
      {std::nextafter(100.0, 0.0), "99.999999999999990"},
      {-std::nextafter(100.0, 0.0), "-99.999999999999990"},
      {std::nextafter(1.0, 0.0), "9.999999999999999E-001"},
      // 1e24 is held as 999999999999999983222784 (17 digits ...98): the 16-digit rounding
      // carries and the exponent follows the carry.
      {1e24, "1.000000000000000E+024"},
      {1e-6, "1.000000000000000E-006"},
      {std::nextafter(10.0, 0.0), "9.999999999999998"},
  };
  for (const Case& c : cases) EXPECT_EQ(list_real_text(c.x), c.text) << std::hexfloat << c.x;
}

// The dots bring each text to one length, so the longer 1#QNAN takes one fewer than 1#INF. Minus
// infinity reads the same as plus infinity.
TEST(ListRealText, NonFiniteIsPaddedWithDots) {
  EXPECT_EQ(list_real_text(std::numeric_limits<double>::infinity()), "1#INF.................");
  EXPECT_EQ(list_real_text(-std::numeric_limits<double>::infinity()), "1#INF.................");
  EXPECT_EQ(list_real_text(from_bits(0xFFF8000000000000ULL)), "1#IND.................");
  EXPECT_EQ(list_real_text(from_bits(0x7FF8000000000000ULL)), "1#QNAN................");
  EXPECT_EQ(list_real_text(from_bits(0x7FF0000000000001ULL)), "1#SNAN................");
}

TEST(EFieldText, E13_4Table) {
  struct Case {
    double x;
    const char* text;
  };
  // The mantissa starts at the point with no zero before it, so 1.0 is .1000E+01. The result holds
  // no leading blanks although the width is 13. Rounding works on the 17-digit form and looks at
  // the fifth digit.
  const Case cases[] = {
      {0.0, ".0000E+00"},
      {-0.0, ".0000E+00"},
      {1.0, ".1000E+01"},
      {-0.5, "-.5000E+00"},
      {0.8660254037844386, ".8660E+00"},
      {2.0 / 3.0, ".6667E+00"},
      {0.12345, ".1235E+00"},      // held just above: its 17-digit form is 0.12345
      {0.00012345, ".1234E-03"},   // held just below: the fifth digit is 4
      {9.99996, ".1000E+02"},      // the carry raises the exponent
      {1.5e-15, ".1500E-14"},
      {1e-100, ".1000E-99"},
      {1e-101, ".1000-100"},       // three exponent digits leave no room for the letter
      {1e100, ".1000+101"},
      {-1e100, "-.1000+101"},
      {std::numeric_limits<double>::denorm_min(), ".4941-323"},
  };
  for (const Case& c : cases) EXPECT_EQ(e_field_text(c.x, 13, 4), c.text) << c.x;
}

TEST(EFieldText, NarrowFieldsAndNonFinite) {
  // The text with its sign takes ten characters: width 9 gives asterisks and width 10 just fits.
  // In the same way, 1#INF needs five columns and overflows a width of 4.
  EXPECT_EQ(e_field_text(-0.5, 9, 4), "*********");
  EXPECT_EQ(e_field_text(-0.5, 10, 4), "-.5000E+00");
  EXPECT_EQ(e_field_text(0.25, 12, 6), ".250000E+00");
  EXPECT_EQ(e_field_text(std::numeric_limits<double>::infinity(), 13, 4), "1#INF........");
  EXPECT_EQ(e_field_text(-std::numeric_limits<double>::infinity(), 13, 4), "1#INF........");
  EXPECT_EQ(e_field_text(from_bits(0xFFF8000000000000ULL), 13, 4), "1#IND........");
  EXPECT_EQ(e_field_text(std::numeric_limits<double>::infinity(), 4, 1), "****");
  // More digits than the 17-digit form holds: zeros follow.
  EXPECT_EQ(e_field_text(0.5, 30, 20), ".50000000000000000000E+00");
}

}  // namespace
}  // namespace recio
