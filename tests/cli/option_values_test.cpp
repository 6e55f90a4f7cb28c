// Option values from their text: what is taken, and the refusal that quotes option and value.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "cli/failure.hpp"
#include "cli/option_values.hpp"

namespace {

// The message of the usage failure that `take` throws, or "" when it throws none.
template <typename Take>
std::string refusal(Take take) {
  try {
    take();
  } catch (const cli::Error& e) {
    EXPECT_EQ(e.failure, cli::Failure::usage);
    return e.what();
  }
  return "";
}

TEST(OptionValues, WholeNumbersWithinTheirBounds) {
  EXPECT_EQ(cli::integer_value("--n", "7", 1, 10), 7);
  EXPECT_EQ(cli::integer_value("--n", "-2147483648", std::numeric_limits<std::int32_t>::min(), 0),
            std::numeric_limits<std::int32_t>::min());
  for (const char* text : {"0", "11", "", "2.0", "3x", " 4", "0x5", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(refusal([&] { cli::integer_value("--n", text, 1, 10); }),
              std::string("--n: value '") + text + "' is not a whole number from 1 to 10");
  }
}

TEST(OptionValues, RealsAsTheParameterFileWritesThem) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case c : {Case{"1.5", 1.5}, Case{"1.5D-3", 1.5e-3}, Case{"2.5d2", 250.0}, Case{"-0.123456", -0.123456},
                       Case{"1e308", 1e308}, Case{"0e-400", 0.0}, Case{"4.9e-324", 4.9e-324}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cli::real_value("--x", c.text), c.value);
  }
  for (const char* text : {"", "1x", "inf", "nan", "1e309", "1.0.0"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(refusal([&] { cli::real_value("--x", text); }), std::string("--x: value '") + text + "' is not a finite number");
  }
  // Too small for a double: it would be taken as 0, as silently as 1e309 would be infinite.
  for (const char* text : {"1e-400", "-1D-400"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(refusal([&] { cli::real_value("--x", text); }),
              std::string("--x: value '") + text + "' is not a number a double can hold (it is too small, not 0)");
  }
}

TEST(OptionValues, PositiveValuesExcludeZero) {
  EXPECT_EQ(cli::positive_value("--margin", "0.01"), 0.01);
  for (const char* text : {"0", "-0.5", "-1e-300"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(refusal([&] { cli::positive_value("--margin", text); }),
              std::string("--margin: value '") + text + "' is not a positive finite number");
  }
  EXPECT_EQ(refusal([] { cli::positive_value("--margin", "inf"); }), "--margin: value 'inf' is not a finite number");
}

}  // namespace
