// The counts a run takes on: no negative number of circles or charges, and every charge and
// particle numbered by a 32-bit integer.
// (A whole run with counts refused is among the end-to-end faults.)
#include <gtest/gtest.h>

#include <cstdint>

#include "run/counts.hpp"
#include "run/run.hpp"

namespace {

struct CountCase {
  std::int32_t nC, nQ;
  bool refused;
};

TEST(Counts, NotNegativeAndParticleCountWithin32Bits) {
  const CountCase cases[] = {
      {2, 3, false},
      {0, 2147483647, false},
      {42966, 49981, false},   // nC * nQ + 1 = 2147483647
      {1, 2147483647, true},   // nC * nQ = 2147483647, one particle more than can be numbered
      {65536, 32768, true},
      {46341, 46341, true},
      {0, 0, false},           // no circles and no charges: the arithmetic decides
      {-1, 5, true},           // a negative count of circles or charges is refused
      {5, -1, true},
      {-2, -3, true},          // even when the product is a positive count
      {-65536, 32768, true},
      {-46341, -46341, true},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nC << " x " << c.nQ);
    model::Parameters p;
    p.nC = c.nC;
    p.nQ = c.nQ;
    if (c.refused) {
      EXPECT_THROW(run::check_counts(p), run::Refused);
    } else {
      EXPECT_NO_THROW(run::check_counts(p));
    }
  }
}

}  // namespace
