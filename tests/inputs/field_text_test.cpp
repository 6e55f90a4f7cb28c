// The texts searched for a real's field end for every value and every width, also for values
// whose printed form does not grow with its digits (infinity, NaN), and what they give fits the
// field. The closest text may round past the largest double ("2.D+308"), which no field reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "inputs/field_text.hpp"

namespace {

using limits = std::numeric_limits<double>;

TEST(FieldText, EverySearchEndsAndWhatItFindsFitsTheField) {
  const double extremes[] = {limits::infinity(),
                             -limits::infinity(),
                             limits::quiet_NaN(),
                             -limits::quiet_NaN(),
                             limits::max(),
                             limits::lowest(),
                             limits::min(),
                             limits::denorm_min(),
                             -limits::denorm_min(),
                             0.0,
                             -0.0,
                             1.51983,
                             1.0 / 3.0,
                             1e300,
                             1e-300};
  for (const double value : extremes) {
    for (int width = 0; width <= 13; ++width) {
      SCOPED_TRACE(std::to_string(value) + " in " + std::to_string(width) + " columns");
      const std::string closest = inputs::closest_real_field(value, width);
      EXPECT_LE(closest.size(), static_cast<std::size_t>(width));
      if (const std::optional<double> read = inputs::read_real_field(closest, 0); read && !closest.empty()) {
        EXPECT_TRUE(std::isfinite(*read)) << closest;
      }
      const std::optional<std::string> exact = inputs::exact_real_field(value, width, 0);
      if (!std::isfinite(value)) {
        EXPECT_TRUE(closest.empty()) << closest;
        EXPECT_FALSE(exact.has_value()) << *exact;
      } else if (exact) {
        EXPECT_LE(exact->size(), static_cast<std::size_t>(width));
        EXPECT_EQ(inputs::read_real_field(*exact, 0), value) << *exact;
      }
    }
  }
  // A field of 11 columns holds the default time ratio exactly, and one seventh to six digits.
  EXPECT_EQ(inputs::exact_real_field(1.51983, 11, 0), "1.51983D+00");
  EXPECT_EQ(inputs::closest_real_field(1.0 / 7.0, 11), "1.42857D-01");
}

}  // namespace
